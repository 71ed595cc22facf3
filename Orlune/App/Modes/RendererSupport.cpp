#include "Orlune/App/Modes/RendererSupport.h"

#include "Orlune/App/Application.h"
#include "Orlune/Components/Custom/ComponentStore.h"
#include "Orlune/Kit/Theme/AppAppearance.h"
#include "Orlune/Kit/Theme/PixelType.h"
#include "Orlune/Screens/CustomScreenStore.h"
#include "Orlune/Settings/Shell/SettingsViews.h"
#include "Shared/Foundation/Console.h"
#include "Shared/Foundation/TaskScope.h"

#include <QQuickView>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace orlune::RendererSupport {

std::optional<QString> option(const QStringList &arguments, QStringView name)
{
    const QString prefix = u"--"_s + name.toString() + u'=';
    for (const QString &argument : arguments)
        if (argument.startsWith(prefix))
            return argument.mid(prefix.size());
    return std::nullopt;
}

QString outputAfter(const QStringList &arguments, QStringView flag)
{
    return arguments.value(arguments.indexOf(flag) + 1);
}

Seconds settleTime(const QStringList &arguments, double fallback, double lowest)
{
    // An unreadable value is the default; a readable one is held within the limits.
    bool readable = false;
    const double asked = option(arguments, u"ui-wait").value_or(QString()).toDouble(&readable);
    return Seconds(readable && std::isfinite(asked) ? std::clamp(asked, lowest, 15.0) : fallback);
}

namespace {

QtMessageHandler previousHandler = nullptr;
int warningCount = 0;

/// What a window system without raising or grabbing says of the panel: a limit of the place, not a fault of the view.
bool isPlatformLimit(const QString &message)
{
    return message.startsWith(u"This plugin does not support"_s);
}

void countWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && !isPlatformLimit(message))
        ++warningCount;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

WarningWatch::WarningWatch()
{
    previousHandler = qInstallMessageHandler(&countWarning);
}

WarningWatch::~WarningWatch()
{
    qInstallMessageHandler(previousHandler);
}

bool WarningWatch::clean() const
{
    return warningCount == 0;
}

void prepareDrawing(Application &app, bool withFonts)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    app.appearance->apply();
    if (withFonts)
        PixelType::registerBundledFonts();
    app.settingsViews->registerQmlTypes();
    // The views show the user's own components and screens beside the built-in ones.
    app.componentStore->reload();
    app.screens->start();
}

QCoro::Task<bool> capture(Application &app, const QUrl &source, QSize size, Seconds settle, const QString &path,
                          const QVariantMap &properties, Exercise exercise)
{
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(size);
    view.setInitialProperties(properties);
    view.setSource(source);
    if (view.status() != QQuickView::Ready) {
        for (const auto &error : view.errors())
            Console::printError(error.toString());
        co_return false;
    }
    view.show();
    TaskScope scope(app.clock);
    co_await scope.sleep(settle);
    if (exercise)
        co_await exercise(scope);
    const QImage image = view.grabWindow();
    co_return !image.isNull() && image.save(path, "PNG");
}

} // namespace orlune::RendererSupport
