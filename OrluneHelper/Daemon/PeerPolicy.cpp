#include "OrluneHelper/Daemon/PeerPolicy.h"

#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Text.h"

#include <QRegularExpression>

#include <sys/stat.h>

namespace orlune::helper {

using namespace Qt::StringLiterals;

bool PeerRequirement::admits(const QString &sha1, const QString &sha256) const
{
    const auto matches = [&](const QString &pin) { return pin == (pin.size() == 40 ? sha1 : sha256); };
    return matches(appHash) || (watchdogHash && matches(*watchdogHash));
}

bool PeerRequirement::mayBeOfSize(qint64 size) const
{
    if (!appSize || (watchdogHash && !watchdogSize))
        return true;
    return size == *appSize || (watchdogHash && size == *watchdogSize);
}

bool PeerRequirement::needsSha1() const
{
    return appHash.size() == 40 || watchdogHash.value_or(QString()).size() == 40;
}

std::optional<PeerRequirement>
HelperPeerPolicy::requirementForRunningHelper(platform::HelperHost &host, const std::optional<QString> &peerConfigPath)
{
    // With a certificate the requirement would pin it and the peer file would not be read; no build has one.
    if (!peerConfigPath)
        return std::nullopt;
    const auto file = loadPeerConfig(host, *peerConfigPath);
    if (!file)
        return std::nullopt;
    auto requirement = adHocRequirement(file->app, file->watchdog);
    if (requirement) {
        requirement->user = file->user;
        requirement->appSize = file->appSize;
        requirement->watchdogSize = file->watchdogSize;
    }
    return requirement;
}

std::optional<QString> HelperPeerPolicy::certificateRequirement()
{
    return std::nullopt;
}

std::optional<QString> HelperPeerPolicy::requirement(const std::optional<QString> &certificateSHA1)
{
    static const QRegularExpression digest(u"^[0-9a-f]{40}$"_s);
    if (!certificateSHA1 || !digest.match(*certificateSHA1).hasMatch())
        return std::nullopt;
    return uR"((identifier "%1" or identifier "%2") and certificate leaf = H"%3")"_s.arg(
        appIdentifier, watchdogIdentifier, *certificateSHA1);
}

std::optional<PeerRequirement> HelperPeerPolicy::adHocRequirement(const QString &appHash,
                                                                  const std::optional<QString> &watchdogHash)
{
    const auto app = PeerFile::normalizedHash(appHash);
    if (!app)
        return std::nullopt;
    PeerRequirement requirement{uR"((identifier "%1" and cdhash H"%2"))"_s.arg(appIdentifier, *app), *app, {}, {}};
    if (const auto watchdog = watchdogHash ? PeerFile::normalizedHash(*watchdogHash) : std::nullopt) {
        requirement.watchdogHash = watchdog;
        requirement.text += uR"( or (identifier "%1" and cdhash H"%2"))"_s.arg(watchdogIdentifier, *watchdog);
    }
    return requirement;
}

std::optional<PeerFile> HelperPeerPolicy::loadPeerConfig(platform::HelperHost &host, const QString &path)
{
    struct stat attributes { };
    if (::lstat(QFile::encodeName(path).constData(), &attributes) != 0 || !S_ISREG(attributes.st_mode)
        || attributes.st_size < 1 || attributes.st_size > PeerFile::maximumBytes
        || !host.isSystemOwner(attributes.st_uid, attributes.st_gid) || (attributes.st_mode & 022) != 0)
        return std::nullopt;
    const auto bytes = Files::read(path, PeerFile::maximumBytes, Files::Links::refuse);
    const auto text = bytes ? Text::fromStrictUtf8(*bytes) : std::nullopt;
    return text ? PeerFile::parse(*text) : std::nullopt;
}

} // namespace orlune::helper
