#include "OrluneHelper/Stores/RequestJournal.h"

#include "OrluneHelper/Stores/StateFiles.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Json.h"
#include "Shared/HelperProtocol/HelperMessages.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>

namespace orlune::helper {

using namespace Qt::StringLiterals;

namespace {

using Error = RequestJournal::Error;
using Kind = Error::Kind;
using Record = RequestJournal::Record;

constexpr QLatin1StringView fileName{"requests.json"};
constexpr QLatin1StringView archivePrefix{"requests.corrupt-"};
const QString interruptedMessage = QStringLiteral("The helper restarted before this request recorded a result; its "
                                                  "outcome is unknown. Inspect the saved lease before retrying.");

QString stateName(HelperRequestState state)
{
    return HelperRequestStates::rawValue(state);
}

Error duplicate(const Record &record)
{
    return {Kind::duplicate,
            u"Request %1 is already recorded as %2 for operation '%3'; refusing to run a second "
            u"mutation. Query requestStatus for the authoritative result."_s.arg(
                HelperUuid::text(record.requestID), stateName(record.state), record.operation)};
}

Error unknownRequest(const QUuid &id)
{
    return {Kind::unknownRequest, u"No request journal record exists for %1."_s.arg(HelperUuid::text(id))};
}

Error invalidTransition(const QUuid &id, HelperRequestState from, HelperRequestState to)
{
    return {Kind::invalidTransition,
            u"Request %1 cannot change from %2 to %3."_s.arg(HelperUuid::text(id), stateName(from), stateName(to))};
}

std::optional<Date> date(const QJsonValue &value)
{
    const auto text = Json::string(value);
    return text ? Iso8601::parse(*text) : std::nullopt;
}

std::optional<Record> decodeRecord(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const auto id = HelperUuid::read(object[u"requestID"]);
    const auto operation = Json::string(object[u"operation"]);
    const auto componentID = Json::string(object[u"componentID"]);
    const auto stateText = Json::string(object[u"state"]);
    const auto state = stateText ? HelperRequestStates::fromRawValue(*stateText) : std::nullopt;
    const auto createdAt = date(object[u"createdAt"]);
    const auto updatedAt = date(object[u"updatedAt"]);
    if (!value.isObject() || !id || !operation || !componentID || !state || !createdAt || !updatedAt)
        return std::nullopt;
    Record record{*id, *operation, *componentID, *state, {}, {}, *createdAt, *updatedAt, {}};
    if (!Json::readOptional(object, u"leaseComponent", record.leaseComponent, Json::string)
        || !Json::readOptional(object, u"message", record.message, Json::string)
        || !Json::readOptional(object, u"finishedAt", record.finishedAt, date))
        return std::nullopt;
    return record;
}

QJsonObject encodeRecord(const Record &record)
{
    QJsonObject object{{u"requestID"_s, HelperUuid::text(record.requestID)},
                       {u"operation"_s, record.operation},
                       {u"componentID"_s, record.componentID},
                       {u"state"_s, stateName(record.state)},
                       {u"createdAt"_s, Iso8601::format(record.createdAt)},
                       {u"updatedAt"_s, Iso8601::format(record.updatedAt)}};
    if (record.leaseComponent)
        object.insert(u"leaseComponent", *record.leaseComponent);
    if (record.message)
        object.insert(u"message", *record.message);
    if (record.finishedAt)
        object.insert(u"finishedAt", Iso8601::format(*record.finishedAt));
    return object;
}

Record *find(QList<Record> &records, const QUuid &id)
{
    const auto found = std::ranges::find(records, id, &Record::requestID);
    return found == records.end() ? nullptr : &*found;
}

} // namespace

QList<Record> prunedJournal(QList<Record> records, Date now)
{
    const auto needsRecovery = [](const Record &record) { return HelperRequestStates::needsRecovery(record.state); };
    records.removeIf([&](const Record &record) {
        return !needsRecovery(record) && now - record.updatedAt > RequestJournal::retentionInterval;
    });
    qsizetype excess = records.size() - RequestJournal::maximumRecords;
    if (excess <= 0)
        return records;

    QList<qsizetype> oldestFirst;
    for (qsizetype index = 0; index < records.size(); ++index)
        oldestFirst.append(index);
    std::ranges::stable_sort(oldestFirst, {}, [&](qsizetype index) { return records[index].updatedAt; });
    QSet<qsizetype> dropped;
    for (const qsizetype index : oldestFirst) {
        if (excess == 0)
            break;
        if (!needsRecovery(records[index])) {
            dropped.insert(index);
            --excess;
        }
    }
    QList<Record> kept;
    for (qsizetype index = 0; index < records.size(); ++index)
        if (!dropped.contains(index))
            kept.append(records[index]);
    return kept;
}

RequestJournal::RequestJournal(QString directory) : m_directory(std::move(directory)) { }

QString RequestJournal::filePath() const
{
    return m_directory + u'/' + fileName;
}

RequestJournal::Outcome<Record> RequestJournal::begin(const QUuid &requestID, HelperOperation operation,
                                                      const QString &componentID, Date now)
{
    const std::scoped_lock lock(m_mutex);
    auto records = loadUnlocked();
    if (!records)
        return records.error();
    if (const Record *existing = find(*records, requestID))
        return duplicate(*existing);
    const Record record{
        requestID, HelperOperations::rawValue(operation), componentID, HelperRequestState::accepted, {}, {}, now, now,
        {}};
    records->append(record);
    if (auto written = writeUnlocked(prunedJournal(*records, now)); !written)
        return written.error();
    return record;
}

RequestJournal::Outcome<Record> RequestJournal::markRunning(const QUuid &requestID, Date now)
{
    const std::scoped_lock lock(m_mutex);
    return transitionUnlocked(requestID, HelperRequestState::running, now, [](Record &) {});
}

RequestJournal::Outcome<Record> RequestJournal::finish(const QUuid &requestID, HelperRequestState state,
                                                       std::optional<QString> leaseComponent,
                                                       std::optional<QString> message, Date now)
{
    if (!HelperRequestStates::isTerminal(state))
        return invalidTransition(requestID, HelperRequestState::running, state);
    const std::scoped_lock lock(m_mutex);
    return transitionUnlocked(requestID, state, now, [&](Record &record) {
        record.leaseComponent = std::move(leaseComponent);
        record.message = std::move(message);
        record.finishedAt = now;
    });
}

RequestJournal::Outcome<Record> RequestJournal::transitionUnlocked(const QUuid &requestID, HelperRequestState state,
                                                                   Date now,
                                                                   const std::function<void(Record &)> &change)
{
    auto records = loadUnlocked();
    if (!records)
        return records.error();
    Record *record = find(*records, requestID);
    if (!record)
        return unknownRequest(requestID);
    if (HelperRequestStates::isTerminal(record->state)) {
        // Finishing twice in the same way answers the first outcome again.
        if (record->state == state)
            return *record;
        return invalidTransition(requestID, record->state, state);
    }
    record->state = state;
    record->updatedAt = now;
    change(*record);
    const Record changed = *record;
    const bool settled = HelperRequestStates::isTerminal(state);
    if (auto written = writeUnlocked(settled ? prunedJournal(*records, now) : *records); !written)
        return written.error();
    return changed;
}

RequestJournal::Outcome<std::optional<Record>> RequestJournal::record(const QUuid &requestID) const
{
    const std::scoped_lock lock(m_mutex);
    auto records = loadUnlocked();
    if (!records)
        return records.error();
    const Record *found = find(*records, requestID);
    return found ? std::optional(*found) : std::nullopt;
}

RequestJournal::Outcome<int> RequestJournal::recoverInterrupted(Date now)
{
    const std::scoped_lock lock(m_mutex);
    auto records = loadUnlocked();
    if (!records)
        return records.error();
    int changed = 0;
    for (Record &record : *records) {
        if (HelperRequestStates::isTerminal(record.state))
            continue;
        record.state = HelperRequestState::interruptedUnknown;
        record.updatedAt = now;
        record.finishedAt.reset();
        record.message = interruptedMessage;
        ++changed;
    }
    if (changed > 0) {
        if (auto written = writeUnlocked(prunedJournal(*records, now)); !written)
            return written.error();
    }
    return changed;
}

RequestJournal::Outcome<RequestJournal::RepairOutcome> RequestJournal::repair(const QList<RecoveryLease> &leases,
                                                                              Date now)
{
    const std::scoped_lock lock(m_mutex);
    RepairOutcome outcome;
    QList<Record> records;
    for (const RecoveryLease &lease : leases) {
        const auto operation = repairOperation(lease.operation);
        if (!operation) {
            ++outcome.skipped;
            continue;
        }
        records.append({QUuid::createUuid(),
                        HelperOperations::rawValue(*operation),
                        lease.componentID,
                        HelperRequestState::interruptedUnknown,
                        lease.componentID,
                        repairMessage,
                        now,
                        now,
                        {}});
        ++outcome.repaired;
    }
    if (auto written = writeUnlocked(records); !written)
        return written.error();
    return outcome;
}

QString RequestJournal::archiveBaseName(Date now)
{
    return archivePrefix + Iso8601::format(now).replace(u':', u'-');
}

std::optional<HelperOperation> RequestJournal::repairOperation(const QString &storedOperation)
{
    if (storedOperation == u"touchIDUnlock.system.v1")
        return HelperOperation::touchIDUnlock;
    const auto operation = HelperOperations::fromRawValue(storedOperation);
    return operation && HelperRestoreScopes::scope(*operation) ? operation : std::nullopt;
}

RequestJournal::Outcome<std::optional<QString>> RequestJournal::archiveUnreadable(const QString &directory, Date now)
{
    const QString path = directory + u'/' + fileName;
    const auto followed = Files::status(path);
    const auto own = Files::status(path, Files::Links::refuse);
    if (!followed && !own)
        return std::optional<QString>();
    if (followed && followed->kind == FileStatus::Kind::directory)
        return Error{Kind::unreadable, path + u" is a directory; refusing to archive it."_s};
    if (own && own->kind != FileStatus::Kind::regular)
        return Error{Kind::unreadable, path + u" is not a regular file; refusing to archive it."_s};

    const QString base = directory + u'/' + archiveBaseName(now);
    QString archive;
    for (int number = 0; number < 1000 && archive.isEmpty(); ++number) {
        const QString candidate = number == 0 ? base + u".json"_s : u"%1-%2.json"_s.arg(base).arg(number);
        if (!Files::status(candidate, Files::Links::refuse))
            archive = candidate;
    }
    if (archive.isEmpty())
        return Error{Kind::unwritable, u"Could not choose an unused archive name in "_s + directory + u'.'};
    if (QDir::cleanPath(QFileInfo(archive).absolutePath()) != QDir::cleanPath(QFileInfo(path).absolutePath()))
        return Error{Kind::unwritable, u"Refusing to archive "_s + path + u" outside "_s + directory + u'.'};

    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(archive).constData()) == 0) {
        QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner);
        return std::optional(archive);
    }
    const auto bytes = Files::read(path, qint64(64) * 1024 * 1024, Files::Links::refuse);
    if (!bytes)
        return Error{Kind::unreadable, u"Could not archive "_s + path + u": "_s + bytes.error().description()};
    if (!Files::writeAtomically(archive, *bytes, Files::privateFile))
        return Error{Kind::unwritable, u"Could not archive "_s + path + u" to "_s + archive + u'.'};
    if (const auto removed = Files::remove(path); !removed)
        return Error{Kind::unwritable,
                     u"Archived %1 to %2 but could not remove the original: %3"_s.arg(path, archive,
                                                                                      removed.error().description())};
    return std::optional(archive);
}

RequestJournal::Outcome<QList<Record>> RequestJournal::loadUnlocked() const
{
    const auto bytes = StateFiles::read(filePath(), "a request journal"_L1);
    if (!bytes)
        return Error{Kind::unreadable, bytes.error().message};
    if (!*bytes || (*bytes)->isEmpty())
        return QList<Record>();
    const auto parsed = Json::parse(**bytes);
    const QJsonObject document = parsed ? parsed->toObject() : QJsonObject();
    const auto version = Json::integer(document[u"version"]);
    if (version && *version != currentVersion)
        return Error{
            Kind::unsupportedVersion,
            u"The request journal has unsupported version %1; refusing to read or replace it."_s.arg(*version)};
    const auto records = Json::arrayOf<Record>(document[u"records"], decodeRecord);
    if (!parsed || !parsed->isObject() || !version || !records)
        return Error{
            Kind::unreadable,
            u"Could not parse "_s + filePath() + u": "_s
                + (parsed ? u"the journal lacks a key or has a value of the wrong type"_s : parsed.error().message)};
    return *records;
}

RequestJournal::Outcome<> RequestJournal::writeUnlocked(const QList<Record> &records)
{
    QJsonArray array;
    for (const Record &record : records)
        array.append(encodeRecord(record));
    const QJsonObject document{{u"version"_s, currentVersion}, {u"records"_s, array}};
    if (auto written = StateFiles::write(m_directory, filePath(), StateFiles::encode(document), "request journal"_L1);
        !written)
        return Error{Kind::unwritable, written.error().message};
    return {};
}

} // namespace orlune::helper
