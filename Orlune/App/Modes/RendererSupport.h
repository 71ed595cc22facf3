#pragma once

#include "Shared/Foundation/Clock.h"

#include <QCoroTask>
#include <QStringList>

#include <optional>

namespace orlune {

struct Application;

/// What the offscreen renderers share: their options, their set-up and their watch on QML warnings.
namespace renderer {

/// The value of "--name=value", from the first argument that starts so.
std::optional<QString> option(const QStringList &arguments, QStringView name);
/// The argument right after the mode's flag: its output.
QString outputAfter(const QStringList &arguments, QStringView flag);
/// "--ui-wait=", clamped into lowest...15 s; the fallback when absent or unreadable.
Seconds settleTime(const QStringList &arguments, double fallback, double lowest);
/// Software drawing, the stored appearance, the bundled fonts and the views' QML types.
void prepareDrawing(Application &app);
/// Runs the event loop for that long, so that layout and animation go on.
QCoro::Task<> wait(Application &app, Seconds time);

/// A QML warning is a fault of the view: the renderers report every one and fail, so that CI catches them.
class WarningWatch {
public:
    WarningWatch();
    ~WarningWatch();
    bool clean() const;
};

} // namespace renderer

} // namespace orlune
