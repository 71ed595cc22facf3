#pragma once

#include "Shared/Foundation/Time.h"

#include <QCoroTask>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>

#include <optional>

namespace orlune {

struct Application;
class TaskScope;

/// What the offscreen renderers share: reading their options, drawing in software with the stored appearance,
/// and failing on any warning of a view.
namespace RendererSupport {

/// The value of "--name=value", if given.
std::optional<QString> option(const QStringList &arguments, QStringView name);
/// The output path or prefix, which follows the mode's flag.
QString outputAfter(const QStringList &arguments, QStringView flag);
/// "--ui-wait=" in seconds, held within the limits; the fallback when it is absent or no number.
Seconds settleTime(const QStringList &arguments, double fallback, double lowest);

/// A QML warning is a fault of the view: the renderers report every one and fail, so that CI catches them.
class WarningWatch {
public:
    WarningWatch();
    ~WarningWatch();
    WarningWatch(const WarningWatch &) = delete;
    WarningWatch &operator=(const WarningWatch &) = delete;
    bool clean() const;
};

void prepareDrawing(Application &app, bool withFonts = true);

/// What a renderer does with the settled view before it is drawn.
using Exercise = std::function<QCoro::Task<>(TaskScope &)>;

/// Loads the view at that size with those properties, lets it settle for the time given, exercises it and writes
/// what it drew.
QCoro::Task<bool> capture(Application &app, const QUrl &source, QSize size, Seconds settle, const QString &path,
                          const QVariantMap &properties = {}, Exercise exercise = {});

} // namespace RendererSupport

} // namespace orlune
