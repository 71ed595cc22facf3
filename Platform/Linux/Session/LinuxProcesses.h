#pragma once

#include "Platform/Devices/NetworkCounters.h"
#include "Platform/Session/RemoteLogins.h"

namespace orlune::platform {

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
