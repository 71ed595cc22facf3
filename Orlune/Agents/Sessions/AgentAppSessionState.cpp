#include "Orlune/Agents/Sessions/AgentAppSessionState.h"

#include "Orlune/Agents/Scan/AgentCommand.h"
#include "Platform/Processes/ProcessList.h"
#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Numbers.h"
#include "Shared/Foundation/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace orlune {

namespace {

struct Candidate {
    QString path;
    QDateTime modified;
    qint64 size;
};

Date threshold(const std::optional<Date> &since)
{
    return since ? *since - AgentAppSessionState::lookBack : Date::min();
}

bool notBefore(const QDateTime &modified, const std::optional<Date> &since)
{
    return !since || modified.toMSecsSinceEpoch() / 1000.0 >= secondsSince1970(threshold(since));
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// The files `name` in the folders two levels below `root` whose names begin with `prefix`.
QList<Candidate> sessionFiles(const QString &root, const QString &prefix, const QString &name,
                              const QStringList &skipped)
{
    QList<Candidate> found;
    for (const QString &outer : entries(root)) {
        if (skipped.contains(outer))
            continue;
        for (const QString &inner : entries(root + u'/' + outer)) {
            if (!inner.startsWith(prefix))
                continue;
            const QFileInfo file(root + u'/' + outer + u'/' + inner + u'/' + name);
            if (file.exists() && file.lastModified().isValid())
                found.append({file.filePath(), file.lastModified(), file.size()});
        }
    }
    return found;
}

void keepNewest(QList<Candidate> &candidates, qsizetype count)
{
    std::ranges::stable_sort(candidates, std::greater{}, &Candidate::modified);
    if (candidates.size() > count)
        candidates.resize(count);
}

} // namespace

AgentAppSessionState::AgentAppSessionState(std::shared_ptr<platform::ProcessList> machine, QString home)
    : m_machine(std::move(machine))
    , m_home(std::move(home))
{
}

std::optional<AgentTaskState> AgentAppSessionState::read(const QString &provider, const std::optional<Date> &since,
                                                         qint32 pid, Date now)
{
    if (provider == u"DeepSeek Harness")
        return pid > 0 ? deepSeek(since, m_machine->executablePath(pid)) : std::nullopt;
    if (provider == u"Cursor")
        return cursor(since);
    if (provider == u"Kiro")
        return kiro(since);
    if (provider == u"Hermes Agent")
        return hermes(since, now);
    return std::nullopt;
}

AgentTaskState AgentAppSessionState::combined(const QList<AgentTaskState> &states)
{
    for (const AgentTaskState state : {AgentTaskState::waiting, AgentTaskState::working, AgentTaskState::idle})
        if (states.contains(state))
            return state;
    return AgentTaskState::unknown;
}

// Runs the app's own executable in its Node mode, so only with the path the kernel gives for a process of this user.
std::optional<AgentTaskState> AgentAppSessionState::deepSeek(const std::optional<Date> &since,
                                                             const std::optional<QString> &app)
{
    if (!app)
        return std::nullopt;
    QList<Candidate> candidates;
    for (const Candidate &file :
         sessionFiles(m_home + u"/.dsh/sessions"_s, u"session-"_s, u"session.v4.jsonl.zstd"_s, {}))
        if (notBefore(file.modified, since) && file.size <= deepSeekSizeLimit)
            candidates.append(file);
    keepNewest(candidates, 4);
    QList<AgentTaskState> states;
    for (const Candidate &file : std::as_const(candidates)) {
        const QString fingerprint =
            Numbers::describe(file.modified.toMSecsSinceEpoch() / 1000.0) + u'-' + QString::number(file.size);
        if (const std::optional<AgentTaskState> state = decode(*app, file.path, fingerprint))
            states.append(*state);
    }
    if (states.isEmpty())
        return std::nullopt;
    return combined(states);
}

std::optional<AgentTaskState> AgentAppSessionState::decode(const QString &app, const QString &path,
                                                           const QString &fingerprint)
{
    {
        const std::scoped_lock lock(m_cacheLock);
        if (const auto known = m_cache.constFind(path); known != m_cache.cend() && known->fingerprint == fingerprint)
            return known->state;
    }
    const std::optional<QString> output = AgentCommand::run(
        u"/usr/bin/env"_s, {u"ELECTRON_RUN_AS_NODE=1"_s, app, u"-e"_s, zstdEvents(), path}, 2s, 262144);
    if (!output)
        return std::nullopt;
    const std::optional<AgentTaskState> state = deepSeek(output->split(u'\n', Qt::SkipEmptyParts));
    const std::scoped_lock lock(m_cacheLock);
    m_cache.insert(path, {fingerprint, state});
    return state;
}

std::optional<AgentTaskState> AgentAppSessionState::deepSeek(const QStringList &events)
{
    std::optional<AgentTaskState> state;
    for (const QString &event : events) {
        if (event == u"turn/start" || event == u"approval/decided")
            state = AgentTaskState::working;
        else if (event == u"approval/asked")
            state = AgentTaskState::waiting;
        else if (event == u"turn/end")
            state = AgentTaskState::idle;
    }
    return state;
}

const QString &AgentAppSessionState::zstdEvents()
{
    // Walks the frames itself, so that a frame still being written ends the file rather than failing it.
    static const QString program = uR"js(
const fs = require('fs'), zlib = require('zlib');
const data = fs.readFileSync(process.argv[process.argv.length - 1]);
const parts = [];
let at = 0;
while (data.length - at >= 4) {
  const magic = data.readUInt32LE(at);
  if (((magic & 0xFFFFFFF0) >>> 0) === 0x184D2A50) {
    if (data.length - at < 8) break;
    at += 8 + data.readUInt32LE(at + 4);
    continue;
  }
  if (magic !== 0xFD2FB528 || data.length - at < 5) break;
  const start = at, descriptor = data[at + 4];
  at += 5;
  if (!(descriptor & 32)) at += 1;
  at += [0, 1, 2, 4][descriptor & 3];
  at += [descriptor & 32 ? 1 : 0, 2, 4, 8][descriptor >> 6];
  let truncated = false;
  for (;;) {
    if (data.length - at < 3) { truncated = true; break; }
    const header = data[at] | (data[at + 1] << 8) | (data[at + 2] << 16);
    at += 3 + (((header >> 1) & 3) === 1 ? 1 : header >> 3);
    if (header & 1) break;
  }
  if (descriptor & 4) at += 4;
  if (truncated || at > data.length) break;
  parts.push(zlib.zstdDecompressSync(data.subarray(start, at)));
}
for (const line of Buffer.concat(parts).toString('utf8').split('\n')) {
  try {
    const type = JSON.parse(line).type;
    if (typeof type === 'string' && (type.startsWith('turn/') || type.startsWith('approval/'))) console.log(type);
  } catch (error) {}
}
)js"_s;
    return program;
}

QString AgentAppSessionState::cursorDatabase() const
{
    return m_machine->applicationSupport() + u"/Cursor/User/globalStorage/state.vscdb"_s;
}

std::optional<AgentTaskState> AgentAppSessionState::cursor(const std::optional<Date> &since) const
{
    const QString database = cursorDatabase();
    if (!QFileInfo::exists(database))
        return std::nullopt;
    static const QString query = u"SELECT json_extract(value, '$.status') AS status,\n"
                                 "  json_array_length(json_extract(value, '$.generatingBubbleIds')) AS generating,\n"
                                 "  json_extract(value, '$.isContinuationInProgress') AS continuing,\n"
                                 "  json_extract(value, '$.lastUpdatedAt') AS updated, substr(key, 14) AS id\n"
                                 "FROM cursorDiskKV WHERE key LIKE 'composerData:%' AND json_valid(value)\n"
                                 "ORDER BY updated DESC LIMIT 20;"_s;
    const std::optional<QString> output = AgentCommand::sqlite(database, query, 1s, 262144, true);
    if (!output)
        return std::nullopt;
    const QJsonArray rows = AgentCommand::jsonRows(*output).value_or(QJsonArray());
    return cursor(rows, since, runningTools(database, rows, since));
}

namespace {

bool recentCursorRow(const QJsonObject &row, const std::optional<Date> &since)
{
    const double bound = since ? secondsSince1970(*since) * 1000 : secondsSince1970(Date::min()) * 1000;
    const std::optional<double> updated = Json::number(row.value(u"updated"));
    return updated ? *updated >= bound : bound <= 0;
}

} // namespace

int AgentAppSessionState::runningTools(const QString &database, const QJsonArray &rows,
                                       const std::optional<Date> &since) const
{
    static const QRegularExpression safeID(u"^[0-9A-Fa-f-]+$"_s);
    QStringList clauses;
    for (const QJsonValue value : rows) {
        const QJsonObject row = value.toObject();
        const std::optional<QString> id = Json::string(row.value(u"id"));
        // Only ids that cannot change what the query does ever reach it.
        if (!recentCursorRow(row, since) || !id || !safeID.match(*id).hasMatch())
            continue;
        clauses.append(u"(key >= 'bubbleId:"_s + *id + u":' AND key < 'bubbleId:"_s + *id + u";')"_s);
    }
    if (clauses.isEmpty())
        return 0;
    const QString query = u"SELECT COUNT(*) FROM cursorDiskKV WHERE ("_s + clauses.join(u" OR "_s)
        + u") AND json_valid(value) AND json_extract(value, '$.toolFormerData.status') = 'loading';"_s;
    const std::optional<QString> output = AgentCommand::sqlite(database, query, 1s, 1024, false);
    const std::optional<qint64> count = output ? Numbers::parseInteger(output->trimmed()) : std::nullopt;
    return count && *count > 0 ? int(std::min<qint64>(*count, 1 << 30)) : 0;
}

AgentTaskState AgentAppSessionState::cursor(const QJsonArray &rows, const std::optional<Date> &since, int runningTools)
{
    if (runningTools > 0)
        return AgentTaskState::working;
    for (const QJsonValue value : rows) {
        const QJsonObject row = value.toObject();
        const std::optional<qint64> continuing = Json::integer(row.value(u"continuing"));
        if (cursorGenerating(Json::string(row.value(u"status")), Json::integer(row.value(u"generating")).value_or(0),
                             continuing && *continuing != 0))
            return AgentTaskState::working;
    }
    for (const QJsonValue value : rows)
        if (recentCursorRow(value.toObject(), since))
            return AgentTaskState::idle;
    return AgentTaskState::unknown;
}

bool AgentAppSessionState::cursorGenerating(const std::optional<QString> &status, qint64 generating, bool continuing)
{
    if (!status)
        return continuing || generating > 0;
    if (*status == u"generating" || continuing)
        return true;
    if (*status == u"aborted")
        return false;
    return generating > 0;
}

std::optional<AgentTaskState> AgentAppSessionState::kiro(const std::optional<Date> &since) const
{
    const QString root = m_home + u"/.kiro/sessions"_s;
    if (!QFileInfo(root).isDir() || !QDir(root).isReadable())
        return std::nullopt;
    QList<Candidate> candidates;
    for (const Candidate &file : sessionFiles(root, u"sess_"_s, u"messages.jsonl"_s, {u"cli"_s}))
        if (notBefore(file.modified, since))
            candidates.append(file);
    keepNewest(candidates, 8);
    QList<AgentTaskState> states;
    for (const Candidate &file : std::as_const(candidates))
        if (const std::optional<QString> text = tail(file.path, 262144))
            if (const std::optional<AgentTaskState> state = kiro(text->split(u'\n', Qt::SkipEmptyParts)))
                states.append(*state);
    return combined(states);
}

std::optional<AgentTaskState> AgentAppSessionState::kiro(const QStringList &lines)
{
    std::optional<AgentTaskState> state;
    QSet<QString> pending;
    for (const QString &line : lines) {
        const std::optional<QJsonObject> record = Json::parseObject(line.toUtf8());
        const std::optional<QJsonObject> payload = record ? Json::object(record->value(u"payload")) : std::nullopt;
        if (!payload || !payload->value(u"type").isString())
            continue;
        const QString type = payload->value(u"type").toString();
        const QString callID = Json::string(payload->value(u"toolCallId")).value_or(QString());
        if (type == u"turn_start") {
            state = AgentTaskState::working;
        } else if (type == u"turn_end") {
            pending.clear();
            state = AgentTaskState::idle;
        } else if (type == u"pending_interaction") {
            pending.insert(callID);
        } else if (type == u"interaction_resolved") {
            pending.remove(callID);
        } else if ((type == u"tool_call" || type == u"tool_result" || type == u"assistant") && !state) {
            state = AgentTaskState::working;
        }
    }
    return pending.isEmpty() ? state : std::optional(AgentTaskState::waiting);
}

std::optional<AgentTaskState> AgentAppSessionState::hermes(const std::optional<Date> &since, Date now) const
{
    const QString database = m_home + u"/.hermes/state.db"_s;
    if (!QFileInfo::exists(database))
        return std::nullopt;
    const QString query = u"SELECT (SELECT COUNT(*) FROM session_turn_leases WHERE expires_at > "_s
        + Numbers::describe(secondsSince1970(now)) + u") AS leases, (SELECT MAX(timestamp) FROM messages) AS last;"_s;
    const std::optional<QString> output = AgentCommand::sqlite(database, query, 1s, 4096, true);
    const std::optional<QJsonArray> rows = output ? AgentCommand::jsonRows(*output) : std::nullopt;
    if (!rows || rows->isEmpty())
        return std::nullopt;
    const QJsonObject row = rows->first().toObject();
    return hermes(Json::integer(row.value(u"leases")).value_or(0), Json::number(row.value(u"last")), since);
}

std::optional<AgentTaskState> AgentAppSessionState::hermes(qint64 leases, const std::optional<double> &lastMessage,
                                                           const std::optional<Date> &since)
{
    if (leases > 0)
        return AgentTaskState::working;
    if (lastMessage && *lastMessage >= secondsSince1970(since.value_or(Date::min())))
        return AgentTaskState::idle;
    return std::nullopt;
}

std::optional<QString> AgentAppSessionState::tail(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    const qint64 start = size > bytes ? size - bytes : 0;
    file.seek(start);
    QByteArray data = file.readAll();
    if (start != 0)
        if (const qsizetype end = data.indexOf('\n'); end >= 0)
            data.remove(0, end + 1);
    return Text::fromStrictUtf8(data);
}

} // namespace orlune
