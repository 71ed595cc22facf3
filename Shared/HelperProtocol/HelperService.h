#pragma once

#include <QString>

namespace orlune {

/// The names under which the helper and its two clients find each other.
namespace HelperService {

inline constexpr QLatin1StringView machServiceName{"orlune.helper"};
inline constexpr QLatin1StringView daemonLabel = machServiceName;
inline constexpr QLatin1StringView daemonPlistName{"orlune.helper.plist"};
inline constexpr QLatin1StringView agentLabel{"orlune.agent"};
inline constexpr QLatin1StringView agentPlistName{"orlune.agent.plist"};
inline constexpr QLatin1StringView protocolVersion{"5"};

/// Where the daemon listens and keeps its files, as a Mac names them; `systemPath` puts them under a machine's root.
inline constexpr QLatin1StringView socketPath{"/Library/PrivilegedHelperTools/orlune.helper.socket"};
inline constexpr QLatin1StringView peerConfigPath{"/Library/PrivilegedHelperTools/orlune.helper.peer"};
inline constexpr QLatin1StringView stateDirectoryPath{"/Library/Application Support/orlune.helper"};

/// A system-wide path below `root`: "/var/lib/orlune" on Linux, the simulated Mac's folder there.
inline QString systemPath(const QString &root, QLatin1StringView macPath)
{
    return root + macPath;
}

} // namespace HelperService

} // namespace orlune
