#include "Orlune/Agents/Sessions/OpenCodeSessionState.h"

#include "Orlune/Agents/Scan/AgentCommand.h"
#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace orlune {

namespace {

constexpr Seconds queryTimeout = 1s;
constexpr qint64 outputCap = 524288;

QString quoted(QString value)
{
    return u'\'' + value.replace(u'\'', u"''"_s) + u'\'';
}

std::optional<QJsonObject> firstRow(const std::optional<QString> &output)
{
    if (!output)
        return std::nullopt;
    const std::optional<QJsonArray> rows = AgentCommand::jsonRows(*output);
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return rows->first().toObject();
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

QString OpenCodeSessionState::sessionFilter(const std::optional<QString> &cwd, const std::optional<Date> &since,
                                            const QStringList &excluding)
{
    const Seconds bound = since ? since->time_since_epoch() - 5s : Seconds(-8.64e15);
    const qint64 milliseconds = qint64(bound.count() * 1000);
    QString filter;
    if (cwd && *cwd != u"/") {
        filter = u"directory = "_s + quoted(*cwd) + u" AND "_s;
    } else if (!excluding.isEmpty()) {
        QStringList values;
        for (const QString &folder : excluding)
            values.append(quoted(folder));
        filter = u"directory NOT IN ("_s + values.join(u", "_s) + u") AND "_s;
    }
    return filter + u"time_updated >= "_s + QString::number(milliseconds);
}

std::optional<OpenCodeSessionState::Row> OpenCodeSessionState::latest(const QString &database,
                                                                      const std::optional<QString> &cwd,
                                                                      const std::optional<Date> &since,
                                                                      const QStringList &excluding)
{
    const QString filter = sessionFilter(cwd, since, excluding);
    const QString newer =
        u"SELECT m.type AS role, m.data AS message, m.time_updated AS updated, s.time_busy AS busy, s.time_idle AS idle\n"
        "FROM session_message m JOIN session_v2 s ON s.id = m.session_id\n"
        "WHERE m.session_id = (SELECT id FROM session_v2 WHERE "_s
        + filter
        + u"\n  ORDER BY time_updated DESC LIMIT 1) AND m.type IN ('user', 'assistant')\n"_s
          "ORDER BY m.seq DESC LIMIT 1;"_s;
    if (const std::optional<QJsonObject> result =
            firstRow(AgentCommand::sqlite(database, newer, queryTimeout, outputCap, true)))
        if (std::optional<Row> reshaped = rowV2(*result))
            return reshaped;

    // An older database has no such tables, so the first query fails and this one reads it.
    const QString older =
        u"SELECT m.data AS message,\n"
        "  (SELECT p.data FROM part p WHERE p.message_id = m.id AND json_extract(p.data, '$.type') = 'tool'\n"
        "   ORDER BY p.time_updated DESC LIMIT 1) AS tool\n"
        "FROM message m WHERE m.session_id = (SELECT id FROM session WHERE "_s
        + filter + u"\n  ORDER BY time_updated DESC LIMIT 1)\nORDER BY m.time_created DESC LIMIT 1;"_s;
    if (const std::optional<QJsonObject> result =
            firstRow(AgentCommand::sqlite(database, older, queryTimeout, outputCap, true)))
        return row(Json::string(result->value(u"message")), Json::string(result->value(u"tool")));
    return std::nullopt;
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

} // namespace orlune
