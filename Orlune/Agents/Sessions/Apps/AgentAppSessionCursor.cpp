#include "Orlune/Agents/Sessions/Apps/AgentAppSessionState.h"

#include "Orlune/Agents/Scan/AgentCommand.h"
#include "Platform/Processes/ProcessList.h"
#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Numbers.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace orlune {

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

} // namespace orlune
