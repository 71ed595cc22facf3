#include "Orlune/Agents/Sessions/OpenCodeSessionState.h"

#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace orlune {

namespace {

// A session updated a moment before its process's start, as the clocks go, is still its own.
constexpr Seconds updatedSlack = 5s;

QString milliseconds(Seconds sinceEpoch)
{
    return QString::number(qint64(sinceEpoch.count() * 1000));
}

QString quoted(QString value)
{
    return u'\'' + value.replace(u'\'', u"''"_s) + u'\'';
}

} // namespace

const QSet<QString> &OpenCodeSessionState::permissionTools()
{
    static const QSet<QString> tools{u"bash"_s, u"shell"_s, u"edit"_s, u"write"_s, u"patch"_s, u"multiedit"_s};
    return tools;
}

QStringList OpenCodeSessionState::dataFolders(const QString &home, const QProcessEnvironment &own,
                                              const std::optional<QHash<QString, QString>> &process)
{
    // The variable counts only as an absolute path, as the tools themselves take it.
    const auto configured = [](const QString &value) {
        return value.startsWith(u'/') ? std::optional(QDir::cleanPath(value)) : std::nullopt;
    };
    const QString usual = home + u"/.local/share"_s;
    if (process)
        return {configured(process->value(dataHomeVariable)).value_or(usual)};
    QStringList folders;
    if (const std::optional<QString> folder = configured(own.value(dataHomeVariable)))
        folders.append(*folder);
    if (!folders.contains(usual))
        folders.append(usual);
    return folders;
}

std::optional<QString> OpenCodeSessionState::database(const QString &provider, const QStringList &dataFolders)
{
    QString tail;
    if (provider == u"OpenCode")
        tail = u"/opencode/opencode.db"_s;
    else if (provider == u"Kilo")
        tail = u"/kilo/kilo.db"_s;
    else
        return std::nullopt;
    for (const QString &folder : dataFolders)
        if (QFileInfo::exists(folder + tail))
            return folder + tail;
    return std::nullopt;
}

QString OpenCodeSessionState::sessionFilter(const SessionFilter &filter)
{
    QString condition;
    if (filter.cwd && *filter.cwd != u"/") {
        condition = u"directory = "_s + quoted(*filter.cwd) + u" AND "_s;
    } else if (!filter.excluding.isEmpty()) {
        QStringList values;
        for (const QString &folder : filter.excluding)
            values.append(quoted(folder));
        condition = u"directory NOT IN ("_s + values.join(u", "_s) + u") AND "_s;
    }
    const Seconds updated = filter.since ? filter.since->time_since_epoch() - updatedSlack : Seconds(-8.64e15);
    condition += u"time_updated >= "_s + milliseconds(updated);
    if (filter.createdFrom)
        condition += u" AND time_created >= "_s + milliseconds(filter.createdFrom->time_since_epoch());
    if (filter.createdBefore)
        condition += u" AND time_created < "_s + milliseconds(filter.createdBefore->time_since_epoch());
    return condition;
}

QString OpenCodeSessionState::query(Layout layout, const QList<std::pair<qint32, SessionFilter>> &processes)
{
    const QString sessions = layout == Layout::newer ? u"session_v2"_s : u"session"_s;
    QStringList wanted;
    for (const auto &[pid, filter] : processes)
        wanted.append(u"(%1, (SELECT id FROM %2 WHERE %3 ORDER BY time_updated DESC LIMIT 1))"_s.arg(
            QString::number(pid), sessions, sessionFilter(filter)));
    const QString start = u"WITH wanted(pid, session) AS (VALUES\n  "_s + wanted.join(u",\n  "_s) + u")\n"_s;
    if (layout == Layout::newer)
        return start
            + u"SELECT w.pid AS pid, w.session AS session, m.type AS role, m.data AS message, m.time_updated AS updated,\n"
              "  s.time_busy AS busy, s.time_idle AS idle\n"
              "FROM wanted w LEFT JOIN session_v2 s ON s.id = w.session\n"
              "LEFT JOIN session_message m ON m.rowid = (SELECT rowid FROM session_message WHERE session_id = w.session\n"
              "  AND type IN ('user', 'assistant') ORDER BY seq DESC LIMIT 1);"_s;
    return start
        + u", newest AS (SELECT pid, session,\n"
          "  (SELECT id FROM message WHERE session_id = wanted.session ORDER BY time_created DESC LIMIT 1) AS message\n"
          "  FROM wanted)\n"
          "SELECT n.pid AS pid, n.session AS session, m.data AS message,\n"
          "  (SELECT p.data FROM part p WHERE p.message_id = n.message AND json_extract(p.data, '$.type') = 'tool'\n"
          "   ORDER BY p.time_updated DESC LIMIT 1) AS tool\n"
          "FROM newest n LEFT JOIN message m ON m.id = n.message;"_s;
}

QHash<qint32, OpenCodeSessionState::Reading> OpenCodeSessionState::readings(Layout layout, const QJsonArray &rows)
{
    QHash<qint32, Reading> found;
    for (const QJsonValue &value : rows) {
        const QJsonObject result = value.toObject();
        const std::optional<double> pid = Json::number(result.value(u"pid"));
        if (!pid)
            continue;
        Reading reading{.hasSession = result.value(u"session").isString()};
        if (reading.hasSession)
            reading.row = layout == Layout::newer
                ? rowV2(result)
                : row(Json::string(result.value(u"message")), Json::string(result.value(u"tool")));
        found.insert(qint32(*pid), reading);
    }
    return found;
}

std::optional<OpenCodeSessionState::Row> OpenCodeSessionState::rowV2(const QJsonObject &result)
{
    const std::optional<QString> role = Json::string(result.value(u"role"));
    const std::optional<QString> data = Json::string(result.value(u"message"));
    const std::optional<QJsonObject> stored = data ? Json::parseObject(data->toUtf8()) : std::nullopt;
    if (!role || !stored)
        return std::nullopt;
    QJsonObject time = Json::object(stored->value(u"time")).value_or(QJsonObject());
    const std::optional<double> busy = Json::number(result.value(u"busy"));
    const std::optional<double> idle = Json::number(result.value(u"idle"));
    if (busy && idle && *busy <= *idle)
        time.insert(u"completed"_s, *idle);
    QJsonObject message{{u"role"_s, *role}, {u"time"_s, time}};
    if (stored->contains(u"finish"))
        message.insert(u"finish"_s, stored->value(u"finish"));

    std::optional<QJsonObject> tool;
    const QJsonValue content = stored->value(u"content");
    if (content.isArray()
        && std::ranges::all_of(content.toArray(), [](const QJsonValue &part) { return part.isObject(); })) {
        const QJsonArray parts = content.toArray();
        for (qsizetype index = parts.size() - 1; index >= 0; --index) {
            const QJsonObject part = parts[index].toObject();
            if (part.value(u"type") != u"tool"_s)
                continue;
            QJsonObject state = Json::object(part.value(u"state")).value_or(QJsonObject());
            if (!state.contains(u"time") && result.value(u"updated").isDouble())
                state.insert(u"time"_s, QJsonObject{{u"start"_s, result.value(u"updated")}});
            tool = QJsonObject{{u"tool"_s, Json::string(part.value(u"name")).value_or(QString())}, {u"state"_s, state}};
            break;
        }
    }
    return Row{message, tool};
}

std::optional<OpenCodeSessionState::Row> OpenCodeSessionState::row(const std::optional<QString> &message,
                                                                   const std::optional<QString> &tool)
{
    const std::optional<QJsonObject> parsed = message ? Json::parseObject(message->toUtf8()) : std::nullopt;
    if (!parsed)
        return std::nullopt;
    return Row{*parsed, tool ? Json::parseObject(tool->toUtf8()) : std::nullopt};
}

std::optional<AgentTaskState> OpenCodeSessionState::state(const Row &row, bool hasChild, Date now,
                                                          Seconds permissionDelay)
{
    const std::optional<QString> role = Json::string(row.message.value(u"role"));
    if (!role)
        return std::nullopt;
    if (*role == u"user")
        return AgentTaskState::working;
    if (*role != u"assistant")
        return std::nullopt;
    if (const std::optional<QJsonObject> time = Json::object(row.message.value(u"time"));
        time && time->contains(u"completed"))
        return row.message.value(u"finish") == u"tool-calls"_s ? AgentTaskState::working : AgentTaskState::idle;
    if (!row.tool || row.tool->isEmpty())
        return AgentTaskState::working;
    const std::optional<QString> tool = Json::string(row.tool->value(u"tool"));
    if (!tool || !permissionTools().contains(*tool))
        return AgentTaskState::working;
    const std::optional<QJsonObject> callState = Json::object(row.tool->value(u"state"));
    if (!callState || callState->value(u"status") != u"running"_s || hasChild)
        return AgentTaskState::working;
    // A call that needs permission and has run for a while with nothing below the agent doing it waits for the user.
    const std::optional<double> start =
        Json::number(Json::object(callState->value(u"time")).value_or(QJsonObject()).value(u"start"));
    if (start && permissionDelay.count() * 1000 <= secondsSince1970(now) * 1000 - *start)
        return AgentTaskState::waiting;
    return AgentTaskState::working;
}

std::optional<AgentTaskState> OpenCodeSessionState::state(const Reading &reading, bool hasChild, Date now,
                                                          Seconds permissionDelay)
{
    if (!reading.hasSession)
        return AgentTaskState::idle;
    return reading.row ? state(*reading.row, hasChild, now, permissionDelay) : std::nullopt;
}

} // namespace orlune
