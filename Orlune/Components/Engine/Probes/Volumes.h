#pragma once

#include "Platform/Devices/ExternalVolumes.h"
#include "Shared/Foundation/TaskScope.h"

#include <QSet>

namespace orlune {
class UserDefaults;
} // namespace orlune

namespace orlune::probes {

/// The external drives: Eject on Sleep, Arm When a Drive Connects and the list of drives in the settings.
class Volumes {
public:
    struct EjectCandidate {
        QString device;
        QString mountPoint;
        /// The last component of the mount point.
        QString name;
        bool operator==(const EjectCandidate &) const = default;
    };

    /// Whether the session still lets the next drive go; asked on the main thread before each eject.
    using StillWanted = std::function<bool()>;

    Volumes(platform::ExternalVolumes &volumes, UserDefaults &defaults, Clock &clock);
    ~Volumes();

    /// Until then no drive is known.
    void startWatching() { m_volumes.startWatching(); }

    /// The mounted volumes that are known to be local and not internal, hidden ones left out, in the system's order.
    QList<platform::Volume> external() const;

    /// The UUID when the system gives one, else the mount point's path.
    static QString identifier(const platform::Volume &volume);

    QList<EjectCandidate> ejectCandidates(const QSet<QString> &excludedIdentifiers) const;

    /// Ejects the candidates one by one, remembering each for the remount; stops as soon as `stillWanted` says no.
    /// Gives the names of those that could not be ejected.
    QCoro::Task<QStringList> ejectForSleep(QSet<QString> excludedIdentifiers, StillWanted stillWanted);

    void rememberEjected(const QString &name);

    /// After the wake: mounts again what was ejected for the sleep, unless the user chose to leave it, without
    /// waiting for it.
    void remountEjectedIfWanted();

private:
    platform::ExternalVolumes &m_volumes;
    UserDefaults &m_defaults;
    TaskScope m_tasks;
};

} // namespace orlune::probes
