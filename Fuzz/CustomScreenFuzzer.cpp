// A screen's screen.json, which the user's agent writes into the screen's folder.
#include "Fuzz/FuzzInput.h"
#include "Orlune/Screens/CustomScreenStore.h"
#include "Shared/Foundation/SystemClock.h"

using namespace orlune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::optional<CustomScreen> decoded = CustomScreen::decode(FuzzInput::bytes(data, size));
    if (!decoded)
        return 0;
    const CustomScreen screen = CustomScreenStore::normalized(std::move(*decoded));
    FuzzInput::require(CustomScreen::decode(screen.encoded()) == screen,
                       "CustomScreen::decode(screen.encoded()) == screen");
    (void)CustomScreenStore::validationProblem(screen, {});
    (void)CustomScreenStore::validationProblem(screen, {screen});
    if (screen.swift && !CustomScreenStore::compiledPartProblem(*screen.swift)) {
        static SystemClock clock;
        const CustomScreenStore store(QStringLiteral("/support"), clock);
        const QString folder = store.folderPath(screen.id) + u'/';
        const std::optional<QString> library = store.libraryPath(screen);
        FuzzInput::require(library && library->startsWith(folder) && !library->sliced(folder.size()).contains(u'/'),
                           "the library lies in the screen's folder");
    }
    return 0;
}
