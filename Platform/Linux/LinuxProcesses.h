#pragma once

#include "Platform/NetworkCounters.h"
#include "Platform/ProcessTable.h"
#include "Platform/RemoteLogins.h"

namespace orlune::platform {

/// /proc, read directly.
class LinuxProcessTable final : public ProcessTable {
public:
    QList<Entry> processes() const override;
    std::optional<int> parentOf(int pid) const override;

    /// The path of a process's executable, or its short name when the path is withheld.
    static QString command(int pid);
};

/// /proc/net/dev.
class LinuxNetworkCounters final : public NetworkCounters {
public:
    std::optional<quint64> totalBytes() const override;
};

/// The login manager's sessions that it marks remote, so a local terminal never counts.
class LinuxRemoteLogins final : public RemoteLogins {
public:
    std::optional<int> count() const override;
};

} // namespace orlune::platform
