#pragma once

#include "Platform/Services/HelperHost.h"
#include "Shared/HelperProtocol/PeerFile.h"

#include <QString>

#include <optional>

namespace orlune::helper {

/// Who may talk to the helper: the application and the watchdog, pinned by certificate or, without one, by the
/// hashes of their executables from the root-owned peer file.
struct PeerRequirement {
    /// In the code requirement language, as the listener's log shows it.
    QString text;
    QString appHash;
    std::optional<QString> watchdogHash;
    std::optional<uint> user;
    std::optional<qint64> appSize;
    std::optional<qint64> watchdogSize;

    /// Whether an executable with these hashes (SHA-1 and SHA-256, lower-case hex) is the application or watchdog.
    bool admits(const QString &sha1, const QString &sha256) const;
    /// Whether a file of this size may be one of them: any size, unless the peer file gives the size of each.
    bool mayBeOfSize(qint64 size) const;
    /// Whether a pin is a SHA-1.
    bool needsSha1() const;
};

namespace HelperPeerPolicy {

inline const QString appIdentifier = QStringLiteral("orlune.app");
inline const QString watchdogIdentifier = QStringLiteral("orlune.watchdog");

std::optional<PeerRequirement> requirementForRunningHelper(platform::HelperHost &host,
                                                           const std::optional<QString> &peerConfigPath);
/// No build of the helper is signed with a certificate, so this is always nothing.
std::optional<QString> certificateRequirement();
std::optional<QString> requirement(const std::optional<QString> &certificateSHA1);
std::optional<PeerRequirement> adHocRequirement(const QString &appHash, const std::optional<QString> &watchdogHash);
/// Nothing unless the file is a small regular file of the administrator's that no one else may write.
std::optional<PeerFile> loadPeerConfig(platform::HelperHost &host, const QString &path);

} // namespace HelperPeerPolicy

} // namespace orlune::helper
