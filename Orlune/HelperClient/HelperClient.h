#pragma once

#include "Shared/Foundation/Bundle.h"
#include "Shared/Foundation/Result.h"
#include "Shared/Foundation/Time.h"
#include "Shared/HelperProtocol/HelperMessages.h"

#include <QCoroTask>
#include <QString>

namespace orlune {

namespace platform {
class ServiceManager;
} // namespace platform

/// The application's side of the privileged helper: whether it is installed, installing and removing it through the
/// administrator prompt, and one request at a time to it. Everything runs on the main thread; the waiting is done
/// on worker threads.
class HelperClient {
public:
    enum class InstallState { installed, requiresApproval, notInstalled, failed };

    struct Capability {
        bool supported;
        QString reason;
    };

    HelperClient(platform::ServiceManager &services, Bundle bundle);

    InstallState installState() const { return m_state; }
    /// The state's name, with the message of a failed one.
    QString installStateText() const;
    /// Installed when the daemon, its definition and its peer file are in place.
    void refreshInstallState();
    /// Launch: only logs, since no build here can register the daemon without the administrator.
    void registerSilentlyIfNeeded();

    /// One ping within 2 s.
    QCoro::Task<bool> isReachable();
    /// What the helper reports it can do here, asked with a status request within 5 s.
    QCoro::Task<Capability> capability(HelperOperation operation);

    /// Copies the helper to its root-owned place and writes its peer file and service definition, behind the
    /// administrator prompt. Installing again mends a peer file that a rebuild made stale.
    QCoro::Task<Result<>> installWithAdministratorPrompt();
    /// The same road: there is no registration that needs no administrator.
    QCoro::Task<Result<>> install() { return installWithAdministratorPrompt(); }
    /// There is never a registration to undo here; reads the state again.
    QCoro::Task<> uninstall();
    QCoro::Task<Result<>> uninstallWithAdministratorPrompt(bool removeData);

    /// One request. The reply echoes the request's id; a transport failure is a reply that is not ok, and one that
    /// timed out says in its details that the outcome is unknown, for a `requestStatus` to settle.
    QCoro::Task<HelperReply> perform(HelperRequest request, Seconds timeout);

    QString socketPath() const;
    QString installedHelperPath() const;
    QString peerFilePath() const;

private:
    QCoro::Task<HelperReply> performOnce(HelperRequest request, Seconds timeout);
    Result<> runAdministrator(const QStringList &arguments);

    platform::ServiceManager &m_services;
    Bundle m_bundle;
    InstallState m_state = InstallState::notInstalled;
    QString m_failure;
};

} // namespace orlune
