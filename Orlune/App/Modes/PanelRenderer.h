#pragma once

#include <QCoroTask>
#include <QStringList>

namespace orlune {

struct Application;

/// "--render-panel-preview PATH": opens the real menu-bar panel on screen, on a sample menu or on the settings, and
/// takes a picture of it as it is shown.
QCoro::Task<int> renderPanelPreview(Application &app, QStringList arguments);

} // namespace orlune
