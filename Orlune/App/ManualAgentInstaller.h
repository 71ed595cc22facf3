#pragma once

#include "Shared/Foundation/Bundle.h"

#include <QString>

namespace orlune {

namespace platform {
class ServiceManager;
} // namespace platform

/// Installs the watchdog as the user's own agent: a copy of its executable in the support directory, and a service
/// definition that starts it at login and again after a failed exit.
class ManualAgentInstaller {
public:
    ManualAgentInstaller(platform::ServiceManager &services, Bundle bundle);

    /// Copies the watchdog when it differs, writes the definition afresh and reloads the agent. True when loaded.
    bool installIfNeeded();
    bool isLoaded();
    void kickstart();
    /// Unloads the agent and removes its definition and copy.
    void remove();

    static QString supportDirectory();
    static QString installedWatchdogPath();
    QString launchAgentPath() const;

    /// The definition that starts `watchdog`, in the service manager's format.
    static QByteArray definition(bool systemdUnit, const QString &watchdog);

private:
    platform::ServiceManager &m_services;
    Bundle m_bundle;
};

} // namespace orlune
