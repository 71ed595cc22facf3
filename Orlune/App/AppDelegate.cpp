#include "Orlune/App/AppDelegate.h"

#include "Orlune/App/AppLiveness.h"
#include "Orlune/App/AppState.h"
#include "Orlune/App/Application.h"
#include "Orlune/Power/CapsLockLight.h"
#include "Orlune/Power/PowerEngine.h"
#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

AppDelegate::AppDelegate(Application &app) : m_app(app), m_urlCommands(app), m_tasks(app.clock) { }

void AppDelegate::launch()
{
    m_app.liveness->beginIdle();
    Diagnostics::truncateIfNeeded();
    Diagnostics::log(u"launch"_s);

    CapsLockLight::reportTrust(true); // PENDING-PERMISSIONS
    if (m_app.power->isComponentEnabled(u"capsLock"_s))
        m_app.capsLock->startWatching();
    PowerEngine &power = *m_app.power;
    connect(&power, &PowerEngine::stateChanged, this, [this] { powerStateChanged(); });
    power.startMonitoringIfNeeded();
    m_app.appState->refreshFromEngine();
}

void AppDelegate::powerStateChanged()
{
    m_app.liveness->sync(m_app.power->isArmed(), m_app.power->armedAt());
    m_app.appState->refreshFromEngine();
}

void AppDelegate::handle(const QStringList &urls)
{
    m_urlCommands.handle(urls);
}

void AppDelegate::quit()
{
    if (std::exchange(m_terminating, true))
        return;
    Diagnostics::log(u"termination signal received; waiting for orderly cleanup"_s);
    m_app.liveness->beginTermination();
    emit quitBegan();
    m_tasks.start([this] { return cleanUp(); });
}

QCoro::Task<> AppDelegate::cleanUp()
{
    m_app.power->shutDown();
    co_await m_app.power->awaitShutdownCleanup(3s);
    Diagnostics::log(u"termination cleanup completed"_s);
    m_app.liveness->clear();
    emit readyToExit();
    co_return;
}

} // namespace orlune
