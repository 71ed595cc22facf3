#pragma once

#include "Shared/Foundation/Clock.h"

#include <QCoroTask>
#include <QSize>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace orlune {

struct Application;

/// What the preview renderers share: their options, their start, their settle time and their picture.
namespace Renderer {

/// The value of "--name=value", from the first argument that starts with it.
std::optional<QString> option(const QStringList &arguments, QStringView name);
/// The path right after the renderer's flag.
QString outputAfter(const QStringList &arguments, QStringView flag);
/// "--ui-wait=" in seconds, clamped; the fallback when it is absent or no number.
Seconds settleTime(const QStringList &arguments, double fallback, double lowest);

/// Software drawing, the stored appearance, the bundled fonts and the settings' views, with the screens loaded.
void prepareDrawing(Application &app);

/// Loads the view at that size, lets it settle for the time given and writes what it drew.
QCoro::Task<bool> capture(Application &app, const QUrl &source, QSize size, Seconds settle, const QString &path);

/// A QML warning is a fault of the view: the renderers count every one and fail, so that CI catches them.
class WarningWatch {
public:
    WarningWatch();
    ~WarningWatch();
    WarningWatch(const WarningWatch &) = delete;
    WarningWatch &operator=(const WarningWatch &) = delete;

    bool clean() const;
};

} // namespace Renderer

} // namespace orlune
