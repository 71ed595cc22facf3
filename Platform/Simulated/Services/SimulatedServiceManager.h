#pragma once

#include "Platform/Services/ServiceManager.h"

namespace orlune::platform {

class SimulatedMac;

/// The simulated Mac's launchd and administrator prompt. The prompt is accepted unless the "administratorPrompt"
/// fault says otherwise; the daemon and the agent are started on demand as processes of the user who runs the Mac.
class SimulatedServiceManager final : public ServiceManager {
public:
    explicit SimulatedServiceManager(SimulatedMac &mac) : m_mac(mac) { }

    QString systemRoot() const override;
    DefinitionFormat definitionFormat() const override { return DefinitionFormat::propertyList; }
    QString daemonDefinitionPath() const override;
    QString agentDefinitionPath() const override;

    CommandResult runAsAdministrator(const QString &program, const QStringList &arguments) override;
    bool startDaemon() override;
    void restartDaemon() override;

    bool loadAgent() override;
    void unloadAgent() override;
    void kickstartAgent() override;
    bool isAgentLoaded() override;
    bool removeApplication(const QString &bundlePath) override;

private:
    QString daemonExecutable() const;
    QString agentExecutable() const;
    bool isRunning(const QString &service, const QString &program) const;
    bool startRecorded(const QString &service, const QString &program);
    void stopRecorded(const QString &service);

    SimulatedMac &m_mac;
};

} // namespace orlune::platform
