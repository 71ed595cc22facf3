#pragma once

#include "Shared/Foundation/Result.h"
#include "Shared/Foundation/Time.h"

#include <QList>
#include <QString>

#include <mutex>

namespace orlune::helper {

/// The leases: for every setting the helper changed, who asked, what it was before the first change and what the
/// helper wrote last. Kept in backup.json in the state folder.
class BackupStore {
public:
    struct Entry {
        bool operator==(const Entry &) const = default;

        QString componentID;
        /// The stored name of the setting, such as "lowPowerMode" or "touchIDUnlock.system.v1".
        QString operation;
        QString previous;
        QString written;
        Date at;
    };

    /// What a save stored, and the lease of the same component and setting that was there before it, if any.
    struct Saved {
        Entry stored;
        std::optional<Entry> earlier;
    };

    explicit BackupStore(QString directory);

    QString filePath() const;

    Result<QList<Entry>> list() const;

    /// A lease that already exists for the component and setting keeps its first previous value and time.
    Result<Saved> save(const Entry &entry);

    /// Takes back what `save` did: the earlier lease is put back as it was, or the new one removed.
    Result<> revert(const Saved &saved);

    /// Removes every lease of the component; a component without leases leaves the file untouched.
    Result<> remove(const QString &componentID);

    /// Whether the component holds a lease; a store that cannot be read counts as holding one.
    bool holdsLease(const QString &componentID) const;
    bool holdsAnyLease() const;

private:
    Result<QList<Entry>> loadUnlocked() const;
    Result<> writeUnlocked(const QList<Entry> &entries);

    QString m_directory;
    mutable std::mutex m_mutex;
};

} // namespace orlune::helper
