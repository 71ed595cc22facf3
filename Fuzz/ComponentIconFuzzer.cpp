// A component's icon.txt, read by the checker and drawn by the application.
#include "Fuzz/FuzzInput.h"
#include "Shared/ComponentValidator/IconText.h"
#include "orlune-component/Icon.h"

using namespace orlune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = FuzzInput::text(data, size);
    const Icon icon = Icon::parse(text);
    FuzzInput::require(icon.errors.isEmpty() ? icon.rows.size() == Icon::side : icon.rows.isEmpty(),
                       "icon.errors.isEmpty() ? icon.rows.size() == Icon::side : icon.rows.isEmpty()");
    FuzzInput::require(icon.fillPercent >= 0 && icon.fillPercent <= 100,
                       "icon.fillPercent >= 0 && icon.fillPercent <= 100");
    (void)icon.summary();
    FuzzInput::require(IconText::rows(text).size() == IconText::splitLines(text).size(),
                       "IconText::rows(text).size() == IconText::splitLines(text).size()");
    return 0;
}
