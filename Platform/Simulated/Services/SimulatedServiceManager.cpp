#include "Platform/Simulated/Services/SimulatedServiceManager.h"

#include "Platform/Simulated/SimulatedMac.h"
#include "Shared/Foundation/ChildProcess.h"
#include "Shared/Foundation/Text.h"
#include "Shared/Foundation/UserFolders.h"
#include "Shared/HelperProtocol/HelperService.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>

namespace orlune::platform {

namespace {

const QString servicesKey = u"services"_s;

} // namespace

QString SimulatedServiceManager::systemRoot() const
{
    return m_mac.directory();
}

QString SimulatedServiceManager::daemonDefinitionPath() const
{
    return systemRoot() + u"/Library/LaunchDaemons/"_s + HelperService::daemonPlistName;
}

QString SimulatedServiceManager::agentDefinitionPath() const
{
    return UserFolders::home() + u"/Library/LaunchAgents/"_s + HelperService::agentPlistName;
}

QString SimulatedServiceManager::daemonExecutable() const
{
    return systemRoot() + u"/Library/PrivilegedHelperTools/OrluneHelper"_s;
}

QString SimulatedServiceManager::agentExecutable() const
{
    return UserFolders::support() + u"/OrluneWatchdog"_s;
}

CommandResult SimulatedServiceManager::runAsAdministrator(const QString &program, const QStringList &arguments)
{
    if (m_mac.fails(u"administratorPrompt"_s)) {
        m_mac.record(u"administratorPromptRefused"_s, {{u"program"_s, program}});
        CommandResult refused;
        refused.launchError = u"The administrator prompt was cancelled."_s;
        return refused;
    }
    m_mac.record(u"administratorCommand"_s,
                 {{u"program"_s, program}, {u"arguments"_s, QJsonArray::fromStringList(arguments)}});
    return commandResult(
        ChildProcess::run({.program = program, .arguments = arguments, .timeout = 60s, .capturesErrors = true}));
}

bool SimulatedServiceManager::isRunning(const QString &service, const QString &program) const
{
    const qint64 pid = m_mac.value(servicesKey).toObject().value(service).toInteger();
    if (pid <= 0)
        return false;
    // A recorded id that the system gave to another program since is not ours to count, or to stop.
    // An executable replaced since it started reads as "... (deleted)".
    QString running = QFile::symLinkTarget(u"/proc/%1/exe"_s.arg(pid));
    running.remove(u" (deleted)"_s);
    return !running.isEmpty() && running == QFileInfo(program).absoluteFilePath();
}

bool SimulatedServiceManager::startRecorded(const QString &service, const QString &program)
{
    // Requests on several worker threads may all find the daemon missing; only the first starts it.
    static std::mutex starting;
    const std::lock_guard lock(starting);
    if (isRunning(service, program))
        return true;
    qint64 pid = 0;
    if (m_mac.fails(u"serviceStart"_s) || !ChildProcess::startDetached(program, {}, &pid))
        return false;
    m_mac.update([&](QJsonObject &state) {
        QJsonObject services = state.value(servicesKey).toObject();
        services.insert(service, pid);
        state.insert(servicesKey, services);
    });
    m_mac.record(u"serviceStarted"_s, {{u"service"_s, service}, {u"pid"_s, pid}});
    return true;
}

void SimulatedServiceManager::stopRecorded(const QString &service)
{
    const QString program = service == HelperService::daemonLabel ? daemonExecutable() : agentExecutable();
    if (isRunning(service, program)) {
        const qint64 pid = m_mac.value(servicesKey).toObject().value(service).toInteger();
        ::kill(pid_t(pid), SIGTERM);
        // As launchd does, the next start waits until the old process has gone and given up its socket.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (isRunning(service, program) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_mac.record(u"serviceStopped"_s, {{u"service"_s, service}, {u"pid"_s, pid}});
    }
    m_mac.update([&](QJsonObject &state) {
        QJsonObject services = state.value(servicesKey).toObject();
        services.remove(service);
        state.insert(servicesKey, services);
    });
}

bool SimulatedServiceManager::startDaemon()
{
    if (!QFileInfo::exists(daemonDefinitionPath()) || !QFileInfo(daemonExecutable()).isExecutable())
        return false;
    return startRecorded(HelperService::daemonLabel, daemonExecutable());
}

void SimulatedServiceManager::restartDaemon()
{
    stopRecorded(HelperService::daemonLabel);
}

bool SimulatedServiceManager::loadAgent()
{
    unloadAgent();
    if (!QFileInfo::exists(agentDefinitionPath()) || m_mac.fails(u"agentLoad"_s))
        return false;
    m_mac.set(u"agentLoaded"_s, true);
    m_mac.record(u"agentLoaded"_s, {{u"definition"_s, agentDefinitionPath()}});
    kickstartAgent();
    return true;
}

void SimulatedServiceManager::unloadAgent()
{
    stopRecorded(HelperService::agentLabel);
    if (m_mac.value(u"agentLoaded"_s).toBool())
        m_mac.set(u"agentLoaded"_s, false);
}

void SimulatedServiceManager::kickstartAgent()
{
    if (isAgentLoaded())
        startRecorded(HelperService::agentLabel, agentExecutable());
}

bool SimulatedServiceManager::isAgentLoaded()
{
    return m_mac.value(u"agentLoaded"_s).toBool() && QFileInfo::exists(agentDefinitionPath());
}

bool SimulatedServiceManager::removeApplication(const QString &bundlePath)
{
    // The simulated Mac runs the build's own bundle, which stays: the effects say what would have been done.
    const QString installer = bundlePath + installerInBundle;
    if (QFileInfo(installer).isExecutable())
        m_mac.record(u"installerRun"_s, {{u"program"_s, installer}, {u"arguments"_s, QJsonArray{u"--uninstall"_s}}});
    if (m_mac.fails(u"trash"_s))
        return false;
    m_mac.record(u"movedToTrash"_s, {{u"path"_s, bundlePath}});
    return true;
}

} // namespace orlune::platform
