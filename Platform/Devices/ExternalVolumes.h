#pragma once

#include "Shared/Foundation/Result.h"

#include <QList>
#include <QString>

#include <optional>

namespace orlune::platform {

/// A file system on a drive, mounted or not.
struct Volume {
    /// What the system knows the file system by, to mount it again.
    QString device;
    /// The name that the drive gives it.
    QString name;
    /// Empty while it is not mounted.
    QString mountPoint;
    std::optional<QString> uuid;
    bool hidden = false;
    /// Unknown when the system cannot tell.
    std::optional<bool> internal;
    std::optional<bool> local;

    bool isMounted() const { return !mountPoint.isEmpty(); }
    bool operator==(const Volume &) const = default;
};

/// The drives' file systems. `volumes` comes from memory, for the main thread; ejecting and mounting block, so they are
/// for pool threads.
class ExternalVolumes {
public:
    virtual ~ExternalVolumes() = default;

    /// Begins to follow the drives; until the system has answered, there are none.
    virtual void startWatching() = 0;

    /// In the order the system lists them.
    virtual QList<Volume> volumes() const = 0;

    /// Unmounts the file system and lets the drive go, without powering it off, so that it can be mounted again.
    virtual Result<> eject(const QString &device) = 0;
    virtual Result<> mount(const QString &device) = 0;

    /// Whether a backup may be writing to a drive right now; nothing when that cannot be told.
    virtual std::optional<bool> isBackupRunning() const = 0;
};

} // namespace orlune::platform
