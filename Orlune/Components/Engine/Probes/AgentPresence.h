#pragma once

#include "Platform/Processes/ProcessList.h"
#include "Platform/Session/Applications.h"

#include <QList>
#include <QSet>

#include <memory>

namespace orlune::probes {

/// Whether the user is looking at an agent: its terminal or its app is in front.
class AgentPresence {
public:
    /// The terminals and editors that agents run in.
    static const QSet<QString> hostBundleIDs;
    static constexpr int longestChain = 16;

    struct Ancestors {
        QList<int> pids;
        /// False when the walk stopped before the root: a process could not be read, or the chain is too long.
        bool complete = false;
    };

    AgentPresence(std::shared_ptr<platform::ProcessList> processes, platform::Applications &applications)
        : m_processes(std::move(processes))
        , m_applications(applications)
    {
    }

    /// The parents of a process, nearest first, without the process itself.
    Ancestors ancestors(int pid) const;

    /// `agentPid` is 0 when the agent's process is not known.
    bool isFrontmost(int agentPid) const;

private:
    std::shared_ptr<platform::ProcessList> m_processes;
    platform::Applications &m_applications;
};

} // namespace orlune::probes
