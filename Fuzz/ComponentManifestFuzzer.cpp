// A component's component.json, written by anyone who shares a component.
#include "Fuzz/FuzzInput.h"
#include "Shared/ComponentValidator/ComponentValidator.h"
#include "Shared/Foundation/Json.h"

using namespace orlune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto [manifest, folder] = FuzzInput::split(FuzzInput::bytes(data, size));
    const QString folderID = QString::fromUtf8(folder);
    if (const auto object = Json::parseObject(manifest))
        (void)ComponentValidator::validate(*object, folderID);
    (void)ComponentValidator::isValidID(folderID);
    (void)ComponentValidator::containsLineBreak(folderID);
    return 0;
}
