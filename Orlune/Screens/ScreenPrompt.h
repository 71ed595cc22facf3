#pragma once

#include "Orlune/Screens/CustomScreen.h"

#include <optional>

/// The text the user pastes into their coding agent to have a screen built or changed. It fixes the folder, the
/// id, the controller's symbols, screen.json and the compile command, which the store and the loader rely on.
namespace orlune::ScreenPrompt {

struct Paths {
    QString folder;
    QString json;
    QString source;
    QString library;
    /// Where the compiler writes, hidden from the store until it is renamed into place.
    QString building;
};

/// The id's lower-case text, in the screens folder.
Paths paths(const QString &screensFolder, const QUuid &id);

/// "OrluneScreen_" and the first ten hex digits of the id.
QString className(const QUuid &id);

/// For `screen` when given (its id wins), else for a new screen with `id`, else with a fresh one. Reads and writes
/// no files.
QString text(const std::optional<CustomScreen> &screen, const std::optional<QUuid> &id, const QString &request,
             const QString &screensFolder);

} // namespace orlune::ScreenPrompt
