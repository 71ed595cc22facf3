#pragma once

#include "OrluneHelper/Daemon/ExecutableHashes.h"
#include "OrluneHelper/Daemon/PeerPolicy.h"

#include <QString>

#include <optional>
#include <vector>

namespace orlune::helper {

/// Whether the peer on a connection may make a request now. The kernel names the process that connected, but a
/// connection outlives that moment: the process may since run another program, or have handed its end to another.
/// So each request is checked as it comes, against the process as it connected and every process that holds the
/// connection's other end.
class PeerCheck {
public:
    /// One run of one program: a reused process id does not repeat its start, and an exec changes its executable.
    struct Process {
        /// Nothing once it has ended.
        static std::optional<Process> of(int pid);

        bool operator==(const Process &) const = default;

        int pid = 0;
        quint64 start = 0;
        FileIdentity executable;
    };

    PeerCheck(const PeerRequirement &requirement, ExecutableHashes &hashes)
        : m_requirement(requirement)
        , m_hashes(hashes)
    {
    }

    /// Why the request that has come on this connection, from the process that connected as `connected`, may not be
    /// served, or nothing.
    std::optional<QString> refusal(int descriptor, const Process &connected) const;

private:
    /// Hashes what the process runs; nothing when it is the application or the watchdog.
    std::optional<QString> refusalOfProcess(int pid, std::vector<Process> &checked) const;

    const PeerRequirement &m_requirement;
    ExecutableHashes &m_hashes;
};

} // namespace orlune::helper
