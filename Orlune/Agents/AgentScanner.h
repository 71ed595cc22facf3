#pragma once

#include "Orlune/Agents/AgentThread.h"
#include "Orlune/Agents/Scan/AgentBackgroundScanner.h"
#include "Orlune/Agents/Sessions/AgentAppSessionState.h"
#include "Orlune/Agents/Sessions/AgentSessionFiles.h"
#include "Orlune/Agents/Sessions/ClaudeSessionRegistry.h"

#include <QProcessEnvironment>

#include <memory>
#include <mutex>

namespace orlune {

class Clock;

/// One agent scan: the processes, the transcripts, indexes and databases of the agents among them, and one thread
/// for each agent. It runs in the background and blocks while its tools run; scans never overlap.
class AgentScanner {
public:
    AgentScanner(std::shared_ptr<platform::AgentProcesses> machine, const Clock &clock, QString home,
                 QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

    /// Sorted by id; empty when the processes cannot be listed or no agent runs.
    QList<AgentThread> scan();
    /// Returns once no scan runs. A scan reads through the machine and the clock, which belong to whoever started it.
    void waitUntilIdle() { const std::scoped_lock lock(m_scanning); }

    /// Everything that one process's state is decided from.
    struct Inputs {
        const QList<AgentSessionSnapshot> &snapshots;
        const QList<AgentProcessDescriptor> &candidates;
        const ClaudeRegistrySnapshot &registry;
        const QSet<qint32> &busy;
        const AgentBackgroundScanner::ProcessTree &tree;
    };
    AgentThread decide(const AgentProcessDescriptor &candidate, const Inputs &inputs);

private:
    QList<AgentProcessDescriptor> candidates(Date now);
    QSet<qint32> busyCandidates(const QList<AgentProcessDescriptor> &candidates);
    AgentBackgroundScanner::ProcessTree treeIfNeeded(const QList<AgentProcessDescriptor> &candidates);

    std::shared_ptr<platform::AgentProcesses> m_machine;
    const Clock &m_clock;
    QString m_home;
    QProcessEnvironment m_environment;
    std::mutex m_scanning;
    AgentSessionFiles m_sessionFiles;
    AgentAppSessionState m_apps;
};

} // namespace orlune
