#pragma once

#include "Shared/Foundation/Result.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace orlune::helper {

/// One wake event that this helper scheduled, and so may report and cancel.
struct WakeEntry {
    bool operator==(const WakeEntry &) const = default;

    QUuid id;
    /// Seconds since 1970.
    double at = 0;
    QString createdBy;
};

/// The wakes the helper owns, in wakes.json. The system's schedule may hold other programs' events too, and pmset
/// names an event only by its time, so nothing is cancelled or reported that is not recorded here first.
class WakeStore {
public:
    static constexpr double retentionInterval = 604800;
    static constexpr double maximumEpoch = 4102444800;

    explicit WakeStore(QString directory);

    QString filePath() const;

    /// A file that cannot be read, parsed or trusted fails every time until it is mended; it is never replaced.
    Result<QList<WakeEntry>> list() const;
    /// Replaces an entry of the same id in place, and drops entries more than a week past.
    Result<WakeEntry> save(const WakeEntry &entry, double now);
    /// False, and nothing written, when no entry has the id.
    Result<bool> remove(const QUuid &id);

    /// Why the entry may not be stored, or nothing.
    static std::optional<QString> validate(const WakeEntry &entry);
    static QList<WakeEntry> retained(QList<WakeEntry> entries, double now);

private:
    Result<QList<WakeEntry>> loadUnlocked() const;
    Result<> writeUnlocked(const QList<WakeEntry> &entries);

    QString m_directory;
};

} // namespace orlune::helper
