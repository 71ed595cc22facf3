#include "Orlune/App/AppDelegate.h"

#include "Orlune/Agents/AgentMonitor.h"
#include "Orlune/App/AppLiveness.h"
#include "Orlune/App/Application.h"
#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

AppDelegate::AppDelegate(Application &app) : m_app(app), m_urlCommands(app), m_tasks(app.clock) { }

void AppDelegate::launch()
{
    m_app.liveness->beginIdle();
    Diagnostics::truncateIfNeeded();
    Diagnostics::log(u"launch"_s);
    m_app.agentMonitor->start();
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
    m_app.agentMonitor->stop();
    m_tasks.start([this] { return cleanUp(); });
}

QCoro::Task<> AppDelegate::cleanUp()
{
    Diagnostics::log(u"termination cleanup completed"_s);
    m_app.liveness->clear();
    emit readyToExit();
    co_return;
}

} // namespace orlune
