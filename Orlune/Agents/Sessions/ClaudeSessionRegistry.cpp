#include "Orlune/Agents/Sessions/ClaudeSessionRegistry.h"

#include "Orlune/Agents/Scan/AgentProcessDescriptor.h"
#include "Orlune/Agents/Sessions/AgentTaskCorrelation.h"
#include "Orlune/Agents/Sessions/DirectoryWalk.h"
#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Numbers.h"
#include "Shared/Foundation/Text.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace orlune {

namespace {

constexpr Seconds startTolerance = 2s;

template<typename Enum>
std::optional<Enum> enumFrom(const QString &text, std::initializer_list<std::pair<Enum, QStringView>> table)
{
    const QString lower = text.toLower();
    for (const auto &[value, word] : table)
        if (lower == word)
            return value;
    return std::nullopt;
}

std::optional<AgentRegistryStatus> statusFrom(const QString &text)
{
    return enumFrom<AgentRegistryStatus>(text,
                                         {{AgentRegistryStatus::busy, u"busy"},
                                          {AgentRegistryStatus::shell, u"shell"},
                                          {AgentRegistryStatus::waiting, u"waiting"},
                                          {AgentRegistryStatus::idle, u"idle"}});
}

std::optional<AgentNameSource> nameSourceFrom(const QString &text)
{
    return enumFrom<AgentNameSource>(text,
                                     {{AgentNameSource::chosen, u"chosen"},
                                      {AgentNameSource::generated, u"generated"},
                                      {AgentNameSource::derived, u"derived"}});
}

// The first of the keys whose value is a string that survives cleaning.
std::optional<QString> text(const QJsonObject &object, std::initializer_list<QStringView> keys, qsizetype limit)
{
    for (const QStringView key : keys)
        if (const std::optional<QString> value = Json::string(object.value(key)))
            if (std::optional<QString> clean = ClaudeSessionRegistry::sanitize(*value, limit))
                return clean;
    return std::nullopt;
}

std::optional<qint32> pidFrom(const QJsonValue &value)
{
    std::optional<qint64> number;
    if (value.isDouble()) {
        const double raw = value.toDouble();
        if (std::isfinite(raw) && std::abs(raw) < 9e18)
            number = qint64(raw);
    } else if (value.isString()) {
        QString digits = value.toString();
        if (digits.startsWith(u'+'))
            digits.remove(0, 1);
        if (!digits.isEmpty() && (digits[0].isDigit() || digits[0] == u'-'))
            number = Numbers::parseInteger(digits);
    }
    if (!number || *number < 1 || *number > 2147483647)
        return std::nullopt;
    return qint32(*number);
}

bool isDerivedWord(const std::optional<QString> &name)
{
    return name && name->compare(u"derived", Qt::CaseInsensitive) == 0;
}

std::optional<QString> basename(const std::optional<QString> &path)
{
    if (!path || !path->startsWith(u'/') || *path == u"/")
        return std::nullopt;
    const QString last = QDir::cleanPath(*path).section(u'/', -1);
    if (last.isEmpty() || last == u"/" || last == u"." || last == u"..")
        return std::nullopt;
    return last;
}

} // namespace

void ClaudeRegistrySnapshot::insert(const ClaudeRegistryRecord &record)
{
    if (!record.sessionID || record.sessionID->isEmpty()) {
        records.append(record);
        return;
    }
    const auto held = std::ranges::find(records, record.sessionID, &ClaudeRegistryRecord::sessionID);
    if (held == records.end()) {
        records.append(record);
        bySessionID.insert(*record.sessionID, record);
        return;
    }
    const Date heldTime = held->statusUpdatedAt.value_or(Date::min());
    if (record.statusUpdatedAt.value_or(Date::min()) >= heldTime)
        *held = record;
    bySessionID.insert(*record.sessionID, *held);
}

std::optional<ClaudeRegistryRecord> ClaudeRegistrySnapshot::record(const std::optional<QString> &sessionID) const
{
    if (!sessionID || sessionID->isEmpty() || bySessionID.isEmpty())
        return std::nullopt;
    const auto found = bySessionID.constFind(*sessionID);
    return found == bySessionID.cend() ? std::nullopt : std::optional(*found);
}

std::optional<ClaudeRegistryRecord> ClaudeRegistrySnapshot::record(qint32 pid,
                                                                   const std::optional<Date> &processStart) const
{
    std::optional<ClaudeRegistryRecord> match;
    for (const ClaudeRegistryRecord &candidate : records) {
        if (candidate.pid != pid)
            continue;
        if (match)
            return std::nullopt;
        match = candidate;
    }
    if (!match || !processStart || !match->processStart)
        return match;
    return std::chrono::abs(*match->processStart - *processStart) <= startTolerance ? match : std::nullopt;
}

std::optional<ClaudeRegistryRecord> ClaudeRegistrySnapshot::recordForFolder(const std::optional<QString> &cwd) const
{
    const std::optional<QString> folder = AgentTaskCorrelation::standardizedPath(cwd);
    if (!folder)
        return std::nullopt;
    std::optional<ClaudeRegistryRecord> match;
    for (const ClaudeRegistryRecord &candidate : records) {
        if (AgentTaskCorrelation::standardizedPath(candidate.cwd) != folder)
            continue;
        if (match)
            return std::nullopt;
        match = candidate;
    }
    return match;
}

QStringList ClaudeSessionRegistry::candidateRoots(const QString &home, const QString &applicationSupport,
                                                  const QProcessEnvironment &environment)
{
    QStringList roots;
    const auto add = [&](const QString &path) {
        const QString clean = QDir::cleanPath(path);
        if (!roots.contains(clean))
            roots.append(clean);
    };
    const QString configured = environment.value(u"CLAUDE_CONFIG_DIR"_s).trimmed();
    if (configured.startsWith(u'/'))
        add(configured);
    add(home + u"/.claude"_s);
    add(applicationSupport + u"/Claude/claude-code-sessions"_s);
    return roots;
}

ClaudeRegistrySnapshot ClaudeSessionRegistry::load(const QStringList &roots)
{
    ClaudeRegistrySnapshot snapshot;
    QSet<QString> seen;
    const DirectoryWalk::Limits limits{.directories = 64, .entries = 2048, .maxDepth = 3, .files = 32};
    for (const QString &root : roots)
        for (const DirectoryWalk::File &file :
             DirectoryWalk::files(root, limits, [](const QString &name) { return name == u"session_index.jsonl"; })) {
            const QString path = QDir::cleanPath(file.path);
            if (seen.contains(path))
                continue;
            seen.insert(path);
            read(path, snapshot);
        }
    return snapshot;
}

void ClaudeSessionRegistry::read(const QString &path, ClaudeRegistrySnapshot &snapshot)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > fileByteLimit)
        return;
    const QByteArray bytes = file.read(fileByteLimit + 1);
    if (bytes.size() > fileByteLimit)
        return;
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeAll(QByteArray());
    if (lines.size() > lineLimit)
        lines = lines.mid(lines.size() - lineLimit);
    for (const QByteArray &line : std::as_const(lines)) {
        if (line.size() > lineByteLimit)
            continue;
        if (const std::optional<QJsonObject> object = Json::parseObject(line))
            if (const std::optional<ClaudeRegistryRecord> record = recordFrom(*object))
                snapshot.insert(*record);
    }
}

std::optional<ClaudeRegistryRecord> ClaudeSessionRegistry::recordFrom(const QJsonObject &object)
{
    ClaudeRegistryRecord record;
    record.sessionID = text(object, {u"sessionId", u"session_id", u"sessionID"}, 128);
    record.pid = pidFrom(object.value(u"pid"));
    record.processStart = AgentTimestamps::date(object.value(u"processStart"));
    // Only the first usable folder counts, and it must be absolute.
    if (std::optional<QString> cwd = text(object, {u"cwd", u"workingDirectory"}, 1024); cwd && cwd->startsWith(u'/'))
        record.cwd = std::move(cwd);
    if (const std::optional<QString> status = text(object, {u"status"}, 32))
        record.status = statusFrom(*status);
    for (const QStringView key : {u"statusUpdatedAt", u"updatedAt", u"updated_at", u"timestamp"})
        if (object.contains(key)) {
            record.statusUpdatedAt = AgentTimestamps::date(object.value(key));
            break;
        }
    record.name = text(object, {u"name"}, 512);
    if (const std::optional<QString> source = text(object, {u"nameSource", u"name_source"}, 32))
        record.nameSource = nameSourceFrom(*source);
    record.host = text(object, {u"host", u"hostApp", u"hostApplication"}, 128);
    record.chosenName = text(object, {u"chosenName", u"chosen_name"}, 512);
    if (!record.sessionID && !record.pid && !record.cwd && !record.name)
        return std::nullopt;
    return record;
}

std::optional<ClaudeRegistryRecord> ClaudeSessionRegistry::record(const AgentProcessDescriptor &process,
                                                                  const std::optional<QString> &transcriptSessionID,
                                                                  const ClaudeRegistrySnapshot &registry)
{
    if (process.provider != u"Claude Code")
        return std::nullopt;
    const std::optional<QString> sessionID = process.sessionID ? process.sessionID : transcriptSessionID;
    if (sessionID)
        return registry.record(sessionID);
    if (std::optional<ClaudeRegistryRecord> byProcess = registry.record(process.pid, process.startedAt))
        return byProcess;
    return registry.recordForFolder(process.cwd);
}

std::optional<AgentTaskState> ClaudeSessionRegistry::claimedState(const ClaudeRegistryRecord &record,
                                                                  const AgentProcessDescriptor &process)
{
    std::optional<AgentTaskState> claim;
    if (record.status == AgentRegistryStatus::busy || record.status == AgentRegistryStatus::shell)
        claim = AgentTaskState::working;
    else if (record.status == AgentRegistryStatus::waiting)
        claim = AgentTaskState::waiting;
    if (!claim || !record.statusUpdatedAt)
        return std::nullopt;
    if (process.startedAt && *record.statusUpdatedAt < *process.startedAt - startTolerance)
        return std::nullopt;
    return claim;
}

AgentDisplayName ClaudeSessionRegistry::displayName(const QString &provider,
                                                    const std::optional<ClaudeRegistryRecord> &record,
                                                    const std::optional<QString> &sessionID,
                                                    const std::optional<QString> &cwd)
{
    if (record) {
        if (const std::optional<QString> chosen =
                record->chosenName ? sanitize(*record->chosenName, nameLimit) : std::nullopt;
            chosen && !isDerivedWord(chosen))
            return {chosen, AgentNameSource::chosen};
        if (const std::optional<QString> name = record->name ? sanitize(*record->name, nameLimit) : std::nullopt;
            name && !isDerivedWord(name) && record->nameSource != AgentNameSource::derived)
            return {name, record->nameSource.value_or(AgentNameSource::generated)};
    }
    return derivedDisplayName(provider, cwd ? cwd : (record ? record->cwd : std::nullopt),
                              sessionID ? sessionID : (record ? record->sessionID : std::nullopt));
}

AgentDisplayName ClaudeSessionRegistry::derivedDisplayName(const QString &provider, const std::optional<QString> &cwd,
                                                           const std::optional<QString> &sessionID)
{
    if (const std::optional<QString> folder = basename(cwd))
        if (const std::optional<QString> clean = sanitize(*folder, nameLimit))
            return {provider + u" — "_s + *clean, AgentNameSource::derived};
    if (sessionID)
        if (const std::optional<QString> clean = sanitize(*sessionID, 128)) {
            const QStringList characters = Text::characters(*clean);
            return {provider + u" — session "_s
                        + characters.mid(std::max<qsizetype>(0, characters.size() - 4)).join(QString()),
                    AgentNameSource::derived};
        }
    return {};
}

std::optional<QString> ClaudeSessionRegistry::sanitize(const QString &text, qsizetype limit)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QString kept;
    for (const QString &character : Text::characters(Text::prefix(trimmed, std::max<qsizetype>(64, 4 * limit)))) {
        const char32_t first = character.toUcs4().value(0);
        const QChar::Category category = QChar::category(first);
        const bool lineBreak = (first >= 0x0A && first <= 0x0D) || first == 0x85 || first == 0x2028 || first == 0x2029;
        if (lineBreak || category == QChar::Other_Control || category == QChar::Other_Format)
            continue;
        kept += character;
    }
    static const QRegularExpression blanks(u"[ \\t]+"_s);
    const QString joined = kept.split(blanks, Qt::SkipEmptyParts).join(u' ');
    if (joined.isEmpty())
        return std::nullopt;
    return Text::prefix(joined, limit);
}

} // namespace orlune
