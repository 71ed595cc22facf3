#include "Orlune/Agents/Sessions/Apps/AgentAppSessionState.h"

#include "Orlune/Agents/Scan/AgentCommand.h"
#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Numbers.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace orlune {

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

} // namespace orlune
