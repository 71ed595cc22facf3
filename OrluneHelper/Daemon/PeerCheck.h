#pragma once

#include "OrluneHelper/Daemon/ExecutableHashes.h"
#include "OrluneHelper/Daemon/PeerPolicy.h"

#include <QString>

#include <optional>

#include <sys/types.h>

namespace orlune::helper {

/// Whether the peer on a connection may make a request now. The kernel names the process that connected and the
/// writer of every part of what arrives; only the process that connected may write, and a connection outlives the
/// moment it was made, so each request is checked as it comes against that process as it was accepted.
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

    /// Why bytes from this writer, as the kernel names it, may not be taken on the connection of `connected`.
    static std::optional<QString> refusalOfWriter(std::optional<pid_t> writer, const Process &connected);

    struct Verdict {
        /// Why the request may not be served now; nothing when it may.
        std::optional<QString> refusal;
        /// Checked with only the kept hashes, the file it runs has yet to be read: the request is refused until it
        /// is checked again with reading allowed.
        bool unread = false;
    };

    /// Whether a request from the process that connected as `connected` may be served now.
    Verdict check(const Process &connected, ExecutableHashes::Reading reading) const;

private:
    const PeerRequirement &m_requirement;
    ExecutableHashes &m_hashes;
};

} // namespace orlune::helper
