#include "Orlune/Agents/Scan/AgentCommand.h"

#include "Shared/Foundation/ChildProcess.h"
#include "Shared/Foundation/Json.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

std::optional<QString> AgentCommand::run(const QString &path, const QStringList &arguments, Seconds timeout,
                                         qint64 maxBytes)
{
    const ChildProcess::Outcome outcome =
        ChildProcess::run({.program = path, .arguments = arguments, .timeout = timeout, .maxOutputBytes = maxBytes});
    if (!outcome.succeeded())
        return std::nullopt;
    return Text::fromStrictUtf8(outcome.output);
}

std::optional<QString> AgentCommand::sqlite(const QString &database, const QString &query, Seconds timeout,
                                            qint64 maxBytes, bool json)
{
    QStringList arguments{u"-init"_s, u"/dev/null"_s, u"-readonly"_s};
    if (json)
        arguments.append(u"-json"_s);
    arguments << database << query;
    return run(u"/usr/bin/sqlite3"_s, arguments, timeout, maxBytes);
}

std::optional<QJsonArray> AgentCommand::jsonRows(const QString &output)
{
    if (output.trimmed().isEmpty())
        return QJsonArray();
    const Result<QJsonValue> parsed = Json::parse(output.toUtf8());
    if (!parsed || !parsed->isArray())
        return std::nullopt;
    const QJsonArray rows = parsed->toArray();
    if (!std::ranges::all_of(rows, [](const QJsonValue &row) { return row.isObject(); }))
        return std::nullopt;
    return rows;
}

} // namespace orlune
