#pragma once

#include "Orlune/Agents/AgentThread.h"
#include "Orlune/Agents/Scan/AgentBackgroundScanner.h"
#include "Orlune/Agents/Sessions/AgentSessionFiles.h"
#include "Orlune/Agents/Sessions/Apps/AgentAppSessionState.h"
#include "Orlune/Agents/Sessions/ClaudeSessionRegistry.h"
#include "Orlune/Agents/Sessions/OpenCodeDatabases.h"

#include <QProcessEnvironment>

#include <memory>
#include <mutex>

namespace orlune {

/// One agent scan: the processes, the transcripts, indexes and databases of the agents among them, and one thread
/// for each agent. It runs in the background and blocks while its tools run; scans never overlap.
class AgentScanner {
public:
    AgentScanner(std::shared_ptr<platform::ProcessList> machine, QString home,
                 QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

    /// Sorted by id; empty when the processes cannot be listed or no agent runs. `now` is when the scan began.
    QList<AgentThread> scan(Date now);
    /// Returns once no scan runs, so that whoever started one can take away what it reads.
    void waitUntilIdle() { const std::scoped_lock lock(m_scanning); }

    /// Where an OpenCode or Kilo process keeps its sessions.
    struct Database {
        QString path;
        /// Found from the process's own environment, so surely the one that it writes.
        bool isItsOwn = false;
    };

    /// Everything that one process's state is decided from.
    struct Inputs {
        const QList<AgentSessionSnapshot> &snapshots;
        const QList<AgentProcessDescriptor> &candidates;
        const ClaudeRegistrySnapshot &registry;
        const QSet<qint32> &busy;
        const AgentBackgroundScanner::ProcessTree &tree;
        /// The database of each OpenCode or Kilo process that has one, and what it says of the process, by pid.
        const QHash<qint32, Database> &databases;
        const QHash<qint32, OpenCodeSessionState::Reading> &sessions;
    };
    AgentThread decide(const AgentProcessDescriptor &candidate, const Inputs &inputs, Date now);

    /// How many times the databases have been queried, for the benchmark.
    int databaseRuns() const { return m_databases.runs(); }

private:
    QList<AgentProcessDescriptor> candidates(Date now);
    QSet<qint32> busyCandidates(const QList<AgentProcessDescriptor> &candidates);
    QHash<qint32, Database> databases(const QList<AgentProcessDescriptor> &candidates);
    /// One query of each database for all the processes that keep their sessions there.
    QHash<qint32, OpenCodeSessionState::Reading> sessions(const QList<AgentProcessDescriptor> &candidates,
                                                          const QHash<qint32, Database> &databases);
    AgentBackgroundScanner::ProcessTree treeIfNeeded(const QList<AgentProcessDescriptor> &candidates,
                                                     const QHash<qint32, Database> &databases);
    /// The state that OpenCode or Kilo keeps in its database for this process.
    static std::optional<AgentTaskState> databaseState(const AgentProcessDescriptor &candidate, const Inputs &inputs,
                                                       Date now);

    std::shared_ptr<platform::ProcessList> m_machine;
    QString m_home;
    QProcessEnvironment m_environment;
    std::mutex m_scanning;
    AgentSessionFiles m_sessionFiles;
    AgentBackgroundScanner::RecognitionMemory m_recognised;
    AgentAppSessionState m_apps;
    OpenCodeDatabases m_databases;
};

} // namespace orlune
