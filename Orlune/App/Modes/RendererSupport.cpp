#include "Orlune/App/Modes/RendererSupport.h"

#include "Orlune/App/Application.h"
#include "Orlune/Kit/Theme/AppAppearance.h"
#include "Orlune/Kit/Theme/PixelType.h"
#include "Orlune/Screens/CustomScreenStore.h"
#include "Orlune/Settings/Shell/SettingsViews.h"
#include "Shared/Foundation/TaskScope.h"

#include <QQuickWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orlune::renderer {

namespace {

QtMessageHandler previousHandler = nullptr;
int warnings = 0;

void countWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        ++warnings;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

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
    const double asked = option(arguments, u"ui-wait").value_or(QString()).toDouble();
    return Seconds(std::clamp(asked > 0 ? asked : fallback, lowest, 15.0));
}

void prepareDrawing(Application &app)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    app.appearance->apply();
    PixelType::registerBundledFonts();
    app.settingsViews->registerQmlTypes();
    app.screens->start();
}

QCoro::Task<> wait(Application &app, Seconds time)
{
    TaskScope scope(app.clock);
    co_await scope.sleep(time);
}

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
    return warnings == 0;
}

} // namespace orlune::renderer
