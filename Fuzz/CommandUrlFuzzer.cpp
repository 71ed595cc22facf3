// The orlune:// URLs that any program or web page can open.
#include "Fuzz/FuzzInput.h"
#include "Orlune/App/CommandUrl.h"

using namespace orlune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = FuzzInput::text(data, size);
    (void)CommandUrl::matches(text);
    const CommandUrl url(text);
    FuzzInput::require(url.word() == url.word().toLower(), "url.word() == url.word().toLower()");
    (void)url.parameter(u"id");
    (void)url.parameter(u"");
    (void)url.componentParameter();
    return 0;
}
