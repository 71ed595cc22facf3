#include "Orlune/Components/Engine/Facts/MonitoredAgents.h"

#include "Orlune/Agents/AgentMonitor.h"

namespace orlune {

namespace {

QList<AgentWork> works(const QList<AgentThread> &threads)
{
    QList<AgentWork> converted;
    converted.reserve(threads.size());
    for (const AgentThread &thread : threads)
        converted.append(MonitoredAgents::work(thread));
    return converted;
}

} // namespace

MonitoredAgents::MonitoredAgents(AgentMonitor &monitor) : m_monitor(monitor)
{
    // Whoever listened before is still told first.
    m_monitor.onFinished = [this, previous = std::move(m_monitor.onFinished)](const QList<AgentThread> &finished) {
        if (previous)
            previous(finished);
        emit this->finished(works(finished));
    };
}

AgentWork MonitoredAgents::work(const AgentThread &thread)
{
    return {thread.id, thread.provider, thread.pid, thread.working(), thread.waiting()};
}

QList<AgentWork> MonitoredAgents::threads() const
{
    return works(m_monitor.threads());
}

QList<AgentWork> MonitoredAgents::finishedThreads() const
{
    return works(m_monitor.finishedThreads());
}

int MonitoredAgents::workingCount() const
{
    return m_monitor.workingCount();
}

int MonitoredAgents::waitingCount() const
{
    return m_monitor.waitingCount();
}

bool MonitoredAgents::needsDisplay(Date now, Seconds grace) const
{
    return m_monitor.needsDisplay(now, grace);
}

} // namespace orlune
