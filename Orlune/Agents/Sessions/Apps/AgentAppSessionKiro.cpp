#include "Orlune/Agents/Sessions/Apps/AgentAppSessionState.h"

#include "Orlune/Agents/Sessions/Apps/AppSessionFiles.h"
#include "Shared/Foundation/Json.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace orlune {

using namespace AppSessionFiles;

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

} // namespace orlune
