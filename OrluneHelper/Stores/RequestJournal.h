#pragma once

#include "Shared/Foundation/Result.h"
#include "Shared/Foundation/Time.h"
#include "Shared/HelperProtocol/HelperOperation.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <mutex>

namespace orlune::helper {

/// The durable record of every mutating request: a request id runs at most once, its outcome can be asked for later,
/// and a journal that cannot be read is moved aside, never silently replaced. Kept in requests.json.
class RequestJournal {
public:
    static constexpr int currentVersion = 1;
    static constexpr int maximumRecords = 500;
    static constexpr Seconds retentionInterval = 604800s;
    inline static const QString repairMessage =
        QStringLiteral("Reconstructed from a saved helper lease after the request journal could not be read.");

    struct Record {
        bool operator==(const Record &) const = default;

        QUuid requestID;
        QString operation;
        QString componentID;
        HelperRequestState state;
        std::optional<QString> leaseComponent;
        std::optional<QString> message;
        Date createdAt;
        Date updatedAt;
        std::optional<Date> finishedAt;
    };

    struct Error {
        enum class Kind { unreadable, unwritable, unsupportedVersion, duplicate, unknownRequest, invalidTransition };
        Kind kind;
        QString message;
    };

    template<typename T = std::monostate>
    using Outcome = Result<T, Error>;

    struct RecoveryLease {
        QString componentID;
        QString operation;
    };

    struct RepairOutcome {
        int repaired = 0;
        int skipped = 0;
    };

    explicit RequestJournal(QString directory);

    const QString &directoryPath() const { return m_directory; }
    QString filePath() const;

    Outcome<Record> begin(const QUuid &requestID, HelperOperation operation, const QString &componentID, Date now);
    Outcome<Record> markRunning(const QUuid &requestID, Date now);
    Outcome<Record> finish(const QUuid &requestID, HelperRequestState state, std::optional<QString> leaseComponent,
                           std::optional<QString> message, Date now);
    Outcome<std::optional<Record>> record(const QUuid &requestID) const;
    /// Marks the records that a helper exit cut off, and gives how many there were.
    Outcome<int> recoverInterrupted(Date now);
    /// Replaces the journal, unread, with one record for each lease that names a setting.
    Outcome<RepairOutcome> repair(const QList<RecoveryLease> &leases, Date now);

    /// Moves the journal of `directory` aside under a dated name; nothing when there was none.
    static Outcome<std::optional<QString>> archiveUnreadable(const QString &directory, Date now);
    static QString archiveBaseName(Date now);
    static std::optional<HelperOperation> repairOperation(const QString &storedOperation);

private:
    Outcome<QList<Record>> loadUnlocked() const;
    Outcome<> writeUnlocked(const QList<Record> &records);
    /// Moves an unsettled request to `state` and lets `change` fill in the rest; a settled journal is pruned.
    Outcome<Record> transitionUnlocked(const QUuid &requestID, HelperRequestState state, Date now,
                                       const std::function<void(Record &)> &change);

    QString m_directory;
    mutable std::mutex m_mutex;
};

/// Drops the records that are old and settled, then the oldest settled ones beyond the limit.
QList<RequestJournal::Record> prunedJournal(QList<RequestJournal::Record> records, Date now);

} // namespace orlune::helper
