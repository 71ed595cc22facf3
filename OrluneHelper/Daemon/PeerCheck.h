#pragma once

#include "OrluneHelper/Daemon/ExecutableHashes.h"
#include "OrluneHelper/Daemon/PeerPolicy.h"

#include <QString>

#include <optional>

namespace orlune::helper {

/// Whether the peer on a connection may make a request now. The kernel names the process that connected, but a
/// connection outlives that moment: the process may since run another program, or have handed its end to another.
/// So each request is checked as it comes, against every process that holds the connection's other end.
class PeerCheck {
public:
    PeerCheck(const PeerRequirement &requirement, ExecutableHashes &hashes)
        : m_requirement(requirement)
        , m_hashes(hashes)
    {
    }

    /// Why the request that has come on this connection from the process `pid` may not be served, or nothing.
    std::optional<QString> refusal(int descriptor, int pid) const;

private:
    struct Checked;

    /// Hashes what the process runs; nothing when it is the application or the watchdog.
    std::optional<QString> refusalOfProcess(int pid, std::vector<Checked> &checked) const;

    const PeerRequirement &m_requirement;
    ExecutableHashes &m_hashes;
};

} // namespace orlune::helper
