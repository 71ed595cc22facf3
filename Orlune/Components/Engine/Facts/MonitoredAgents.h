#pragma once

#include "Orlune/Components/Engine/Facts/AgentActivity.h"

namespace orlune {

class AgentMonitor;
struct AgentThread;

/// The agent monitor's threads, as the components read them.
class MonitoredAgents final : public AgentActivity {
public:
    explicit MonitoredAgents(AgentMonitor &monitor);

    QList<AgentWork> threads() const override;
    QList<AgentWork> finishedThreads() const override;
    int workingCount() const override;
    int waitingCount() const override;
    bool needsDisplay(Date now, Seconds grace) const override;

    static AgentWork work(const AgentThread &thread);

private:
    AgentMonitor &m_monitor;
};

} // namespace orlune
