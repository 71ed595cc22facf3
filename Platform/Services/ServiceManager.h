#pragma once

#include "Platform/Services/HelperHost.h"
#include "Shared/Foundation/ChildProcess.h"

#include <QString>
#include <QStringList>

namespace orlune::platform {

/// A run of the child-process runner as the result of a system tool.
inline CommandResult commandResult(const ChildProcess::Outcome &outcome)
{
    CommandResult result;
    result.status = outcome.status;
    result.stdout = QString::fromUtf8(outcome.output);
    result.stderr = QString::fromUtf8(outcome.errors);
    result.timedOut = outcome.end == ChildProcess::Outcome::End::timedOut;
    if (outcome.end == ChildProcess::Outcome::End::notStarted)
        result.launchError = outcome.startError;
    return result;
}

/// Where an installed bundle keeps the installer that removes it again.
inline const QString installerInBundle = QStringLiteral("/Contents/Resources/orlune-install");

/// The system's service manager and administrator prompt, as the helper's installer and the watchdog's agent need them.
class ServiceManager {
public:
    /// How a service definition is written and where it goes.
    enum class DefinitionFormat { propertyList, systemdUnit };

    virtual ~ServiceManager() = default;

    /// The folder under which the system-wide paths of a Mac lie: /var/lib/orlune on Linux.
    virtual QString systemRoot() const = 0;
    virtual DefinitionFormat definitionFormat() const = 0;
    /// Where the root daemon's definition goes, by file name.
    virtual QString daemonDefinitionPath() const = 0;
    /// Where the user agent's definition goes, by file name.
    virtual QString agentDefinitionPath() const = 0;

    /// Runs the program as the administrator after the system's password prompt. A refused or cancelled prompt is a
    /// failure. Blocks until the program ends, so it is not for the main thread.
    virtual CommandResult runAsAdministrator(const QString &program, const QStringList &arguments) = 0;

    /// Has the installed daemon started when it is not running. False when there is none to start.
    virtual bool startDaemon() = 0;
    /// After a new installation: the daemon reads who may connect only when it starts.
    virtual void restartDaemon() = 0;

    /// Takes in the user agent's definition afresh and starts the agent; false when the service manager refused.
    virtual bool loadAgent() = 0;
    virtual void unloadAgent() = 0;
    /// Starts the loaded agent now if it is not running.
    virtual void kickstartAgent() = 0;
    /// Takes the application off the machine: its bundle to the user's trash, and what its installer put around it
    /// (on Linux the desktop entry, icon, link handler and commands, which the installer's copy in the bundle's
    /// Resources, `orlune-install`, removes). False when the bundle could not be moved to the trash.
    virtual bool removeApplication(const QString &bundlePath) = 0;

    /// Loaded is not running: a loaded agent may be waiting for its next start.
    virtual bool isAgentLoaded() = 0;
};

} // namespace orlune::platform
