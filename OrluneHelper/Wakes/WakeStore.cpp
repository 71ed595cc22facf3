#include "OrluneHelper/Wakes/WakeStore.h"

#include "OrluneHelper/Stores/StateFiles.h"
#include "Shared/Foundation/Files.h"
#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Text.h"
#include "Shared/HelperProtocol/HelperMessages.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <mutex>

namespace orlune::helper {

using namespace Qt::StringLiterals;

namespace {

/// Shared by every store of the process, as the schedule, cancel and list paths may each make their own.
std::mutex &storeMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool hasControlCharacters(const QString &text)
{
    return std::ranges::any_of(text.toUcs4(), [](char32_t scalar) { return scalar < 32 || scalar == 127; });
}

std::optional<WakeEntry> decodeEntry(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const auto id = HelperUuid::read(object[u"id"]);
    const auto at = Json::number(object[u"at"]);
    const auto kind = Json::string(object[u"kind"]);
    const auto createdBy = Json::string(object[u"createdBy"]);
    if (!value.isObject() || !id || !at || kind != u"wake"_s || !createdBy)
        return std::nullopt;
    return WakeEntry{*id, *at, *createdBy};
}

} // namespace

WakeStore::WakeStore(QString directory) : m_directory(std::move(directory)) { }

QString WakeStore::filePath() const
{
    return m_directory + u"/wakes.json"_s;
}

std::optional<QString> WakeStore::validate(const WakeEntry &entry)
{
    const QString prefix = u"wake "_s + HelperUuid::text(entry.id);
    if (!std::isfinite(entry.at))
        return prefix + u" has a non-finite time"_s;
    if (entry.at < 0 || entry.at >= maximumEpoch)
        return prefix + u" is outside the supported calendar range"_s;
    const qsizetype length = Text::characterCount(entry.createdBy);
    if (length == 0 || length > 128)
        return prefix + u" has an empty or oversized owner"_s;
    if (entry.createdBy.trimmed() != entry.createdBy)
        return prefix + u" has an owner with surrounding whitespace"_s;
    if (hasControlCharacters(entry.createdBy))
        return prefix + u" has an owner with control characters"_s;
    return std::nullopt;
}

QList<WakeEntry> WakeStore::retained(QList<WakeEntry> entries, double now)
{
    if (std::isfinite(now))
        entries.removeIf([&](const WakeEntry &entry) { return entry.at < now - retentionInterval; });
    return entries;
}

Result<QList<WakeEntry>> WakeStore::list() const
{
    const std::scoped_lock lock(storeMutex());
    return loadUnlocked();
}

Result<WakeEntry> WakeStore::save(const WakeEntry &entry, double now)
{
    if (const auto reason = validate(entry))
        return Failure{u"Refusing to save an invalid wake record: "_s + *reason};
    const std::scoped_lock lock(storeMutex());
    auto entries = loadUnlocked();
    if (!entries)
        return entries.error();
    QList<WakeEntry> kept = retained(*entries, now);
    const auto found = std::ranges::find(kept, entry.id, &WakeEntry::id);
    if (found != kept.end())
        *found = entry;
    else
        kept.append(entry);
    if (auto written = writeUnlocked(kept); !written)
        return written.error();
    return entry;
}

Result<bool> WakeStore::remove(const QUuid &id)
{
    const std::scoped_lock lock(storeMutex());
    auto entries = loadUnlocked();
    if (!entries)
        return entries.error();
    if (entries->removeIf([&](const WakeEntry &entry) { return entry.id == id; }) == 0)
        return false;
    if (auto written = writeUnlocked(*entries); !written)
        return written.error();
    return true;
}

Result<QList<WakeEntry>> WakeStore::loadUnlocked() const
{
    if (const auto folder = Files::status(m_directory); folder && folder->kind != FileStatus::Kind::directory)
        return Failure{m_directory + u" is not a directory; refusing to read the wake record."_s};
    const auto entries = StateFiles::readArray(filePath(), "a wake record"_L1, decodeEntry);
    if (!entries)
        return entries.error();
    QSet<QUuid> ids;
    for (const WakeEntry &entry : *entries) {
        if (ids.contains(entry.id))
            return Failure{filePath()
                           + u" contains duplicate wake identities; refusing to guess which entry owns an event."_s};
        ids.insert(entry.id);
    }
    for (const WakeEntry &entry : *entries)
        if (const auto reason = validate(entry))
            return Failure{filePath() + u" contains an invalid record: "_s + *reason};
    return *entries;
}

Result<> WakeStore::writeUnlocked(const QList<WakeEntry> &entries)
{
    QJsonArray array;
    for (const WakeEntry &entry : entries)
        array.append(QJsonObject{{u"id"_s, HelperUuid::text(entry.id)},
                                 {u"at"_s, entry.at},
                                 {u"kind"_s, u"wake"_s},
                                 {u"createdBy"_s, entry.createdBy}});
    return StateFiles::write(m_directory, filePath(), StateFiles::encode(array), "wake record"_L1);
}

} // namespace orlune::helper
