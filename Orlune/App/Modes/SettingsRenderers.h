#pragma once

#include <QCoroTask>
#include <QStringList>

namespace orlune {

struct Application;

/// "--render-ui-preview PATH": the settings as the panel shows them, drawn off screen into a PNG.
QCoro::Task<int> renderSettingsPreview(Application &app, QStringList arguments);
/// "--render-permission-preview PREFIX": the permission setup panel for each of the four permissions.
QCoro::Task<int> renderPermissionPreviews(Application &app, QStringList arguments);

} // namespace orlune
