#pragma once

#include "Platform/Services/ServiceManager.h"

namespace orlune::platform {

/// systemd for the daemon (a system unit) and the watchdog (a user unit), and pkexec for the administrator prompt.
class LinuxServiceManager final : public ServiceManager {
public:
    QString systemRoot() const override;
    DefinitionFormat definitionFormat() const override { return DefinitionFormat::systemdUnit; }
    QString daemonDefinitionPath() const override;
    QString agentDefinitionPath() const override;

    CommandResult runAsAdministrator(const QString &program, const QStringList &arguments) override;
    /// systemd keeps the daemon running and the installer restarts it, so there is nothing to do here.
    bool startDaemon() override { return false; }
    void restartDaemon() override { }

    bool loadAgent() override;
    void unloadAgent() override;
    void kickstartAgent() override;
    bool isAgentLoaded() override;
    bool removeApplication(const QString &bundlePath) override;
};

} // namespace orlune::platform
