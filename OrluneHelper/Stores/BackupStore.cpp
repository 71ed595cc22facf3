#include "OrluneHelper/Stores/BackupStore.h"

#include "OrluneHelper/Stores/StateFiles.h"
#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Text.h"

#include <QJsonArray>
#include <QJsonObject>

namespace orlune::helper {

using namespace Qt::StringLiterals;

namespace {

std::optional<BackupStore::Entry> decodeEntry(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const auto componentID = Json::string(object[u"componentID"]);
    const auto operation = Json::string(object[u"operation"]);
    const auto previous = Json::string(object[u"previous"]);
    const auto written = Json::string(object[u"written"]);
    const auto atText = Json::string(object[u"at"]);
    const auto at = atText ? Iso8601::parse(*atText) : std::nullopt;
    if (!value.isObject() || !componentID || !operation || !previous || !written || !at)
        return std::nullopt;
    return BackupStore::Entry{*componentID, *operation, *previous, *written, *at};
}

QJsonObject encodeEntry(const BackupStore::Entry &entry)
{
    return {{u"componentID"_s, entry.componentID},
            {u"operation"_s, entry.operation},
            {u"previous"_s, entry.previous},
            {u"written"_s, entry.written},
            {u"at"_s, Iso8601::format(entry.at)}};
}

bool sameLease(const BackupStore::Entry &one, const BackupStore::Entry &other)
{
    return one.componentID == other.componentID && one.operation == other.operation;
}

} // namespace

BackupStore::BackupStore(QString directory) : m_directory(std::move(directory)) { }

QString BackupStore::filePath() const
{
    return m_directory + u"/backup.json"_s;
}

Result<QList<BackupStore::Entry>> BackupStore::list() const
{
    const std::scoped_lock lock(m_mutex);
    return loadUnlocked();
}

Result<BackupStore::Saved> BackupStore::save(const Entry &entry)
{
    const std::scoped_lock lock(m_mutex);
    auto entries = loadUnlocked();
    if (!entries)
        return entries.error();

    Saved saved{entry, std::nullopt};
    const auto found = std::ranges::find_if(*entries, [&](const Entry &each) { return sameLease(each, entry); });
    if (found == entries->end()) {
        entries->append(entry);
    } else {
        saved.earlier = *found;
        saved.stored.previous = found->previous;
        saved.stored.at = found->at;
        *found = saved.stored;
    }
    if (auto written = writeUnlocked(*entries); !written)
        return written.error();
    return saved;
}

Result<> BackupStore::revert(const Saved &saved)
{
    const std::scoped_lock lock(m_mutex);
    auto entries = loadUnlocked();
    if (!entries)
        return entries.error();
    const auto found = std::ranges::find_if(*entries, [&](const Entry &each) { return sameLease(each, saved.stored); });
    if (found == entries->end())
        return saved.earlier ? writeUnlocked(*entries << *saved.earlier) : Result<>();
    if (saved.earlier)
        *found = *saved.earlier;
    else
        entries->erase(found);
    return writeUnlocked(*entries);
}

Result<> BackupStore::remove(const QString &componentID)
{
    const std::scoped_lock lock(m_mutex);
    auto entries = loadUnlocked();
    if (!entries)
        return entries.error();
    if (entries->removeIf([&](const Entry &entry) { return entry.componentID == componentID; }) == 0)
        return {};
    return writeUnlocked(*entries);
}

bool BackupStore::holdsLease(const QString &componentID) const
{
    const auto entries = list();
    return !entries
        || std::ranges::any_of(*entries, [&](const Entry &entry) { return entry.componentID == componentID; });
}

bool BackupStore::holdsAnyLease() const
{
    const auto entries = list();
    return !entries || !entries->isEmpty();
}

Result<QList<BackupStore::Entry>> BackupStore::loadUnlocked() const
{
    return StateFiles::readArray(filePath(), "a backup file"_L1, decodeEntry);
}

Result<> BackupStore::writeUnlocked(const QList<Entry> &entries)
{
    QJsonArray array;
    for (const Entry &entry : entries)
        array.append(encodeEntry(entry));
    return StateFiles::write(m_directory, filePath(), StateFiles::encode(array), "backup file"_L1);
}

} // namespace orlune::helper
