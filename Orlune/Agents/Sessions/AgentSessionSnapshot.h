#pragma once

#include "Orlune/Agents/AgentThread.h"

#include <QJsonValue>

namespace orlune {

/// Which rule a display name comes from.
enum class AgentNameSource { chosen, generated, derived };

/// The state of one agent session, as its own files show it.
struct AgentSessionSnapshot {
    QString provider;
    std::optional<QString> sessionID;
    std::optional<QString> cwd;
    AgentTaskState state = AgentTaskState::unknown;
    /// Of the last record that said what the agent does.
    std::optional<Date> updatedAt;
    std::optional<QString> name;
    std::optional<AgentNameSource> nameSource;
    std::optional<QString> host;
    std::optional<AgentDisplayActivity> activity;

    bool operator==(const AgentSessionSnapshot &) const = default;
};

namespace AgentTimestamps {
/// A date from text that names its zone, or from seconds or milliseconds since 1970.
std::optional<Date> date(const QJsonValue &value);
} // namespace AgentTimestamps

/// The freshest snapshot of a provider, for a desktop app that adopts its command-line sibling's session.
namespace AgentSessionState {
std::optional<AgentSessionSnapshot> newest(const QList<AgentSessionSnapshot> &snapshots, const QString &provider,
                                           const std::optional<Date> &since, Date now, Seconds freshness = 600s);
} // namespace AgentSessionState

} // namespace orlune
