#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace orlune {

struct Application;

/// "Delete Orlune from this Mac": puts back every setting Orlune changed, then removes the helper, the watchdog, the
/// login item and every file of Orlune's, and moves the application to the trash. While a setting could not be put
/// back or the helper is still installed, nothing is deleted.
namespace AppUninstaller {

/// The sentence for the user when it stopped early; otherwise nothing, and the caller ends the process with 0.
QCoro::Task<std::optional<QString>> deleteEverything(Application &app);

/// Runs `deleteEverything` and ends the process with 0 when it went through; otherwise hands `failed` the sentence.
QCoro::Task<> deleteEverythingAndExit(Application &app, std::function<void(QString)> failed);

/// Whether the folder really is an Orlune.app bundle, the only kind of folder that goes to the trash.
bool isOrluneBundle(const QString &path);

} // namespace AppUninstaller

} // namespace orlune
