#include "Orlune/Agents/Sessions/AgentSessionFiles.h"

#include "Orlune/Agents/Scan/AgentProcessDescriptor.h"
#include "Orlune/Agents/Sessions/DirectoryWalk.h"
#include "Shared/Foundation/FileDescriptor.h"
#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Text.h"

#include <QDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orlune {

namespace {

constexpr qsizetype toolNameLimit = 128;

std::optional<QString> nonEmptyString(const QJsonValue &value)
{
    std::optional<QString> text = Json::string(value);
    return text && !text->isEmpty() ? text : std::nullopt;
}

void applyMetadata(const QJsonObject &record, const QString &provider, AgentSessionSnapshot &snapshot)
{
    QJsonObject source = record;
    QString idKey = u"sessionId"_s;
    if (provider == u"Codex") {
        const std::optional<QJsonObject> payload = Json::object(record.value(u"payload"));
        if (record.value(u"type") != u"session_meta"_s || !payload)
            return;
        source = *payload;
        idKey = u"id"_s;
    }
    if (std::optional<QString> id = Json::string(source.value(idKey)))
        snapshot.sessionID = std::move(id);
    if (std::optional<QString> cwd = Json::string(source.value(u"cwd")))
        snapshot.cwd = std::move(cwd);
}

void dropOpenActivity(AgentSessionSnapshot &snapshot)
{
    if (snapshot.activity && snapshot.activity->isActive())
        snapshot.activity.reset();
}

void applyClaudeActivity(const QJsonObject &record, AgentSessionSnapshot &snapshot)
{
    if (Json::boolean(record.value(u"isSidechain")) == true)
        return;
    const QJsonValue type = record.value(u"type");
    const std::optional<QJsonObject> message = Json::object(record.value(u"message"));
    const std::optional<Date> time = AgentTimestamps::date(record.value(u"timestamp"));
    if ((type != u"assistant"_s && type != u"user"_s) || !message || !time)
        return;
    const QJsonValue content = message->value(u"content");
    if (type == u"assistant"_s) {
        if (!content.isArray())
            return;
        for (const QJsonValue item : content.toArray()) {
            const QJsonObject part = item.toObject();
            const std::optional<QString> name = nonEmptyString(part.value(u"name"));
            if (part.value(u"type") != u"tool_use"_s || !name)
                continue;
            std::optional<QString> id = Json::string(part.value(u"id"));
            snapshot.activity = AgentDisplayActivity{name->left(toolNameLimit), *time, std::nullopt,
                                                     id ? std::optional(id->left(toolNameLimit)) : std::nullopt};
        }
        return;
    }
    if (content.isString()) {
        if (!content.toString().isEmpty())
            dropOpenActivity(snapshot);
        return;
    }
    if (!content.isArray())
        return;
    const QJsonArray items = content.toArray();
    const bool hasResults = std::ranges::any_of(
        items, [](const QJsonValue &item) { return item.toObject().value(u"type") == u"tool_result"_s; });
    if (!hasResults) {
        dropOpenActivity(snapshot);
        return;
    }
    for (const QJsonValue item : items) {
        const QJsonObject part = item.toObject();
        if (part.value(u"type") != u"tool_result"_s || !snapshot.activity || !snapshot.activity->isActive())
            continue;
        const std::optional<QString> id = Json::string(part.value(u"tool_use_id"));
        if (id ? snapshot.activity->callID == *id : !snapshot.activity->callID)
            snapshot.activity->endedAt = *time;
    }
}

QString codexToolName(const QJsonObject &payload, const QString &event)
{
    QStringList parts;
    if (std::optional<QString> server = nonEmptyString(payload.value(u"server")))
        parts.append(*server);
    if (std::optional<QString> tool = nonEmptyString(payload.value(u"tool")))
        parts.append(*tool);
    else if (std::optional<QString> name = nonEmptyString(payload.value(u"name")))
        parts.append(*name);
    if (!parts.isEmpty())
        return parts.join(u' ').left(toolNameLimit);
    return event.startsWith(u"exec_command") ? u"exec_command"_s : u"mcp_tool_call"_s;
}

std::optional<QString> codexCallID(const QJsonObject &payload)
{
    for (const QStringView key : {u"call_id", u"callId", u"tool_call_id", u"id"}) {
        const QJsonValue value = payload.value(key);
        if (value.isString() && !value.toString().isEmpty())
            return value.toString().left(toolNameLimit);
        if (value.isDouble())
            return QString::number(value.toDouble(), 'g', 17);
    }
    return std::nullopt;
}

void applyCodexActivity(const QJsonObject &record, AgentSessionSnapshot &snapshot)
{
    const std::optional<QJsonObject> payload = Json::object(record.value(u"payload"));
    const std::optional<Date> time = AgentTimestamps::date(record.value(u"timestamp"));
    if (record.value(u"type") != u"event_msg"_s || !payload || !payload->value(u"type").isString() || !time)
        return;
    static const QStringList starts{u"exec_command_begin"_s, u"mcp_tool_call_begin"_s, u"mcp_tool_call_started"_s};
    static const QStringList ends{u"exec_command_end"_s, u"mcp_tool_call_end"_s, u"mcp_tool_call_completed"_s};
    static const QStringList turns{u"task_started"_s, u"task_complete"_s, u"turn_aborted"_s};
    const QString event = payload->value(u"type").toString();
    if (starts.contains(event)) {
        snapshot.activity =
            AgentDisplayActivity{codexToolName(*payload, event), *time, std::nullopt, codexCallID(*payload)};
    } else if (ends.contains(event)) {
        if (!snapshot.activity || !snapshot.activity->isActive())
            return;
        const std::optional<QString> id = codexCallID(*payload);
        if (!id || snapshot.activity->callID == *id)
            snapshot.activity->endedAt = *time;
    } else if (turns.contains(event)) {
        dropOpenActivity(snapshot);
    }
}

// Only the last lifecycle record's time is kept, so it is read once, at the end.
void applyLifecycle(const QJsonObject &record, const QString &provider, AgentSessionSnapshot &snapshot,
                    std::optional<QJsonValue> &lifecycleTime)
{
    if (const std::optional<AgentTaskState> state = AgentTaskAdapter::lifecycle(record, provider)) {
        snapshot.state = *state;
        lifecycleTime = record.value(u"timestamp");
    }
}

bool mayMatterToCodex(QByteArrayView line, bool lifecycleWanted)
{
    static constexpr std::array<QByteArrayView, 4> lifecycleWords{"task_started", "task_complete", "turn_aborted",
                                                                  "approval_request"};
    return line.contains("session_meta")
        || (lifecycleWanted
            && std::ranges::any_of(lifecycleWords, [&](QByteArrayView word) { return line.contains(word); }));
}

// Up to `limit` bytes from `offset`; nothing on an error.
std::optional<QByteArray> readAt(int descriptor, qint64 offset, qint64 limit)
{
    QByteArray bytes(limit, Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < limit) {
        const ssize_t count = ::pread(descriptor, bytes.data() + filled, size_t(limit - filled), offset + filled);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (count == 0)
            break;
        filled += count;
    }
    bytes.truncate(filled);
    return bytes;
}

} // namespace

std::optional<Date> AgentTimestamps::date(const QJsonValue &value)
{
    if (value.isString()) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty() || text.size() > 64)
            return std::nullopt;
        return Iso8601::parse(text);
    }
    if (value.isBool() || !value.isDouble())
        return std::nullopt;
    double seconds = value.toDouble();
    if (std::abs(seconds) > 1e11)
        seconds /= 1000;
    if (std::abs(seconds) < 1e9 || std::abs(seconds) > 4e9)
        return std::nullopt;
    return dateSince1970(seconds);
}

void AgentTaskAdapter::forEachLine(QByteArrayView bytes, bool startsMidLine,
                                   const std::function<void(QByteArrayView)> &visit)
{
    qsizetype start = 0;
    if (startsMidLine) {
        const qsizetype firstEnd = bytes.indexOf('\n');
        if (firstEnd < 0)
            return;
        start = firstEnd + 1;
    }
    // A last piece without its line feed is still being written.
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            break;
        const QByteArrayView line = bytes.sliced(start, end - start);
        start = end + 1;
        if (!line.isEmpty() && line.size() <= AgentSessionFiles::recordLimit)
            visit(line);
    }
}

std::optional<QJsonObject> AgentTaskAdapter::parseRecord(QByteArrayView line)
{
    // Parsed in place: a tail holds a thousand records.
    return Json::parseObject(QByteArray::fromRawData(line.data(), line.size()));
}

void AgentTaskAdapter::forEachRecord(QByteArrayView bytes, bool startsMidLine,
                                     const std::function<void(const QJsonObject &)> &visit)
{
    forEachLine(bytes, startsMidLine, [&](QByteArrayView line) {
        if (const std::optional<QJsonObject> object = parseRecord(line))
            visit(*object);
    });
}

QList<QJsonObject> AgentTaskAdapter::records(QByteArrayView bytes, bool startsMidLine)
{
    QList<QJsonObject> objects;
    forEachRecord(bytes, startsMidLine, [&](const QJsonObject &object) { objects.append(object); });
    return objects;
}

std::optional<AgentTaskState> AgentTaskAdapter::lifecycle(const QJsonObject &record, const QString &provider)
{
    if (provider == u"Codex") {
        const std::optional<QJsonObject> payload = Json::object(record.value(u"payload"));
        if (record.value(u"type") != u"event_msg"_s || !payload)
            return std::nullopt;
        static const QHash<QString, AgentTaskState> events{
            {u"task_started"_s, AgentTaskState::working},
            {u"task_complete"_s, AgentTaskState::idle},
            {u"turn_aborted"_s, AgentTaskState::idle},
            {u"approval_request"_s, AgentTaskState::waiting},
            {u"exec_approval_request"_s, AgentTaskState::waiting},
            {u"apply_patch_approval_request"_s, AgentTaskState::waiting},
        };
        const auto state = events.constFind(payload->value(u"type").toString());
        return state == events.cend() ? std::nullopt : std::optional(*state);
    }
    if (provider != u"Claude Code")
        return std::nullopt;
    const QJsonValue type = record.value(u"type");
    if (type == u"user"_s)
        return AgentTaskState::working;
    if (type == u"approval_request"_s)
        return AgentTaskState::waiting;
    if (type == u"system"_s)
        return record.value(u"subtype") == u"turn_duration"_s ? std::optional(AgentTaskState::idle) : std::nullopt;
    if (type == u"assistant"_s) {
        const std::optional<QJsonObject> message = Json::object(record.value(u"message"));
        if (message && message->value(u"stop_reason") == u"end_turn"_s)
            return AgentTaskState::idle;
        // A turn that hit the usage limit ends with this record, and nothing follows it.
        if (Json::boolean(record.value(u"isApiErrorMessage")) == true && record.value(u"error") == u"rate_limit"_s)
            return AgentTaskState::idle;
    }
    return std::nullopt;
}

namespace {

void applyActivity(const QString &provider, const QJsonObject &record, AgentSessionSnapshot &target)
{
    if (provider == u"Claude Code")
        applyClaudeActivity(record, target);
    else if (provider == u"Codex")
        applyCodexActivity(record, target);
}

/// What the last records of a tail say: its last lifecycle record, its last id and folder, and its last tool call
/// with what followed it.
struct TailReading {
    AgentSessionSnapshot latest;
    std::optional<QJsonValue> lifecycleTime;
    /// From the newest record back to the last tool call.
    QList<QJsonObject> sinceLastCall;
    bool foundCall = false;
};

/// Reads the lines from the end and stops once all that counts is known, so usually after a few records of a
/// thousand.
TailReading readBackwards(const QString &provider, const QList<QByteArrayView> &lines)
{
    TailReading reading{.latest = {.provider = provider}};
    AgentSessionSnapshot &latest = reading.latest;
    for (qsizetype index = lines.size() - 1; index >= 0; --index) {
        const bool metadataFound = latest.sessionID && latest.cwd;
        if (reading.lifecycleTime && reading.foundCall && metadataFound)
            break;
        // Before Codex's last tool call, only its turns and its session's description can still matter, and each
        // names itself.
        if (reading.foundCall && provider == u"Codex" && !mayMatterToCodex(lines[index], !reading.lifecycleTime))
            continue;
        const std::optional<QJsonObject> record = AgentTaskAdapter::parseRecord(lines[index]);
        if (!record)
            continue;
        if (!reading.lifecycleTime)
            applyLifecycle(*record, provider, latest, reading.lifecycleTime);
        AgentSessionSnapshot described{.provider = provider};
        applyMetadata(*record, provider, described);
        if (!latest.sessionID)
            latest.sessionID = described.sessionID;
        if (!latest.cwd)
            latest.cwd = described.cwd;
        if (!reading.foundCall) {
            reading.sinceLastCall.append(*record);
            AgentSessionSnapshot fresh{.provider = provider};
            applyActivity(provider, *record, fresh);
            reading.foundCall = fresh.activity.has_value();
        }
    }
    return reading;
}

} // namespace

AgentSessionSnapshot AgentTaskAdapter::snapshot(const QString &provider, QByteArrayView header, QByteArrayView tail,
                                                bool tailStartsMidLine)
{
    AgentSessionSnapshot snapshot{.provider = provider};
    std::optional<QJsonValue> lifecycleTime;
    forEachRecord(header, false, [&](const QJsonObject &record) {
        applyMetadata(record, provider, snapshot);
        applyLifecycle(record, provider, snapshot, lifecycleTime);
    });

    // The tail is read from its end; the outcome is that of applying every record in order.
    QList<QByteArrayView> lines;
    forEachLine(tail, tailStartsMidLine, [&](QByteArrayView line) { lines.append(line); });
    const TailReading reading = readBackwards(provider, lines);
    if (reading.latest.sessionID)
        snapshot.sessionID = reading.latest.sessionID;
    if (reading.latest.cwd)
        snapshot.cwd = reading.latest.cwd;
    if (reading.lifecycleTime) {
        snapshot.state = reading.latest.state;
        lifecycleTime = reading.lifecycleTime;
    }
    if (reading.foundCall)
        for (auto record = reading.sinceLastCall.crbegin(); record != reading.sinceLastCall.crend(); ++record)
            applyActivity(provider, *record, snapshot);
    if (lifecycleTime)
        snapshot.updatedAt = AgentTimestamps::date(*lifecycleTime);
    return snapshot;
}

namespace {

/// The folder that a tool's variable names, when it names one, then the usual one, each with the given subfolder.
QStringList transcriptRoots(const QProcessEnvironment &environment, const QString &variable, const QString &usual,
                            const QString &subfolder)
{
    QStringList roots;
    const QString configured = environment.value(variable).trimmed();
    if (configured.startsWith(u'/'))
        roots.append(QDir::cleanPath(configured + u'/' + subfolder));
    const QString standard = QDir::cleanPath(usual + u'/' + subfolder);
    if (!roots.contains(standard))
        roots.append(standard);
    return roots;
}

} // namespace

QList<AgentSessionSnapshot> AgentSessionFiles::snapshots(const QString &home,
                                                         const QList<AgentProcessDescriptor> &processes,
                                                         const QProcessEnvironment &environment)
{
    const auto runs = [&](std::initializer_list<QStringView> providers) {
        return std::ranges::any_of(processes, [&](const AgentProcessDescriptor &process) {
            return std::ranges::find(providers, QStringView(process.provider)) != providers.end();
        });
    };
    QList<AgentSessionSnapshot> all;
    if (runs({u"Claude Code", u"Claude"}))
        all += read(transcriptRoots(environment, u"CLAUDE_CONFIG_DIR"_s, home + u"/.claude"_s, u"projects"_s),
                    u"Claude Code"_s, 1);
    if (runs({u"Codex", u"Codex App"}))
        all += read(transcriptRoots(environment, u"CODEX_HOME"_s, home + u"/.codex"_s, u"sessions"_s), u"Codex"_s, 3);
    m_known = std::exchange(m_seen, {});
    return all;
}

QList<AgentSessionSnapshot> AgentSessionFiles::read(const QStringList &roots, const QString &provider, int maxDepth)
{
    // Newest first, so that a long history cannot use up the limits before the running session's folder.
    const DirectoryWalk::Limits limits{
        .directories = directoryLimit, .entries = entryLimit, .maxDepth = maxDepth, .newestFirst = true};
    QList<DirectoryWalk::File> files;
    for (const QString &root : roots)
        files += DirectoryWalk::files(root, limits,
                                      [](const QString &name) { return name.endsWith(u".jsonl") && name.size() > 6; });
    std::ranges::stable_sort(files, std::greater{},
                             [](const DirectoryWalk::File &file) { return file.status.modifiedSince1970; });
    if (files.size() > fileLimit)
        files.resize(fileLimit);

    QList<AgentSessionSnapshot> snapshots;
    for (const DirectoryWalk::File &file : files) {
        std::optional<AgentSessionSnapshot> snapshot;
        if (const auto known = m_known.constFind(file.path); known != m_known.cend() && known->status == file.status)
            snapshot = known->snapshot;
        else
            snapshot = readFile(file.path, provider);
        m_seen.insert(file.path, {file.status, snapshot});
        if (snapshot)
            snapshots.append(std::move(*snapshot));
    }
    return snapshots;
}

std::optional<AgentSessionSnapshot> AgentSessionFiles::readFile(const QString &path, const QString &provider)
{
    const FileDescriptor file = FileDescriptor::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    struct stat status = {};
    if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const qint64 size = status.st_size;
    std::optional<QByteArray> header = readAt(file.get(), 0, headerLimit);
    // A first record longer than the header would leave the session without its id and folder once the file
    // outgrows the tail, so the header reads on to the end of that record.
    if (header && !header->contains('\n') && header->size() == headerLimit)
        header = readAt(file.get(), 0, recordLimit + 1);
    if (header)
        if (const qsizetype end = header->indexOf('\n'); end >= headerLimit)
            header->truncate(end + 1);
    const qint64 tailStart = size >= tailLimit ? size - tailLimit : 0;
    const std::optional<QByteArray> tail = readAt(file.get(), tailStart, tailLimit);
    if (!header || !tail)
        return std::nullopt;
    return AgentTaskAdapter::snapshot(provider, *header, *tail, size > tailLimit);
}

} // namespace orlune
