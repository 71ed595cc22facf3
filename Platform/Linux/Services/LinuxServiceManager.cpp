#include "Platform/Linux/Services/LinuxServiceManager.h"

#include "Shared/Foundation/ChildProcess.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Text.h"
#include "Shared/Foundation/UserFolders.h"

#include <QFile>
#include <QFileInfo>

namespace orlune::platform {

namespace {

const QString agentUnit = u"orlune-agent.service"_s;

// pkexec's own statuses for a prompt that was dismissed or could not be shown.
constexpr int promptDismissed = 126;
constexpr int notAuthorized = 127;

ChildProcess::Outcome systemctl(const QStringList &arguments)
{
    return ChildProcess::run(
        {.program = u"systemctl"_s, .arguments = QStringList{u"--user"_s} + arguments, .timeout = 10s});
}

} // namespace

QString LinuxServiceManager::systemRoot() const
{
    return linuxSystemRoot;
}

QString LinuxServiceManager::daemonDefinitionPath() const
{
    return u"/etc/systemd/system/orlune-helper.service"_s;
}

QString LinuxServiceManager::agentDefinitionPath() const
{
    return UserFolders::desktopConfiguration() + u"/systemd/user/"_s + agentUnit;
}

CommandResult LinuxServiceManager::runAsAdministrator(const QString &program, const QStringList &arguments)
{
    const ChildProcess::Outcome outcome = ChildProcess::run({.program = u"pkexec"_s,
                                                             .arguments = QStringList{program} + arguments,
                                                             .timeout = 300s,
                                                             .capturesErrors = true});
    CommandResult result = commandResult(outcome);
    if (outcome.end == ChildProcess::Outcome::End::notStarted)
        result.launchError = u"pkexec could not be run: "_s + outcome.startError;
    else if (outcome.end == ChildProcess::Outcome::End::exited
             && (outcome.status == promptDismissed || outcome.status == notAuthorized))
        result.launchError = u"The administrator prompt was cancelled or refused."_s;
    return result;
}

bool LinuxServiceManager::loadAgent()
{
    systemctl({u"daemon-reload"_s});
    systemctl({u"enable"_s, agentUnit});
    systemctl({u"restart"_s, agentUnit});
    return isAgentLoaded();
}

void LinuxServiceManager::unloadAgent()
{
    systemctl({u"disable"_s, u"--now"_s, agentUnit});
    systemctl({u"daemon-reload"_s});
}

void LinuxServiceManager::kickstartAgent()
{
    systemctl({u"start"_s, agentUnit});
}

bool LinuxServiceManager::isAgentLoaded()
{
    // Loaded, not running: a unit between restarts is loaded too.
    const ChildProcess::Outcome outcome = systemctl({u"show"_s, u"--property=LoadState"_s, u"--value"_s, agentUnit});
    return outcome.succeeded() && outcome.output.trimmed() == "loaded";
}

bool LinuxServiceManager::removeApplication(const QString &bundlePath)
{
    // Without the data folder the trash cannot be made there, and the bundle would go to a trash in the current
    // folder instead.
    (void)Files::createDirectory(UserFolders::desktopData());
    QString trashed;
    const bool moved = QFile::moveToTrash(bundlePath, &trashed) && QFileInfo(trashed).isAbsolute();
    // The installer runs from where the bundle lies now; when it could not go to the trash, the installer deletes
    // it, as its own removal does.
    const QString installer = (moved ? trashed : bundlePath) + installerInBundle;
    if (QFileInfo(installer).isExecutable())
        ChildProcess::run({.program = installer, .arguments = {u"--uninstall"_s}, .timeout = 60s});
    return moved;
}

} // namespace orlune::platform
