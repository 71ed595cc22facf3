#pragma once

#include "Shared/Foundation/Time.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace orlune {

/// What an agent is doing. The raw value is also the word that the menu shows.
enum class AgentTaskState { working, waiting, idle, unknown };

namespace AgentTaskStates {
QString rawValue(AgentTaskState state);
/// Only the four exact words.
std::optional<AgentTaskState> fromRawValue(QStringView text);
/// Waiting for the user counts as busy too.
constexpr bool busy(AgentTaskState state)
{
    return state == AgentTaskState::working || state == AgentTaskState::waiting;
}
} // namespace AgentTaskStates

/// An agent's current or last tool call.
struct AgentDisplayActivity {
    QString tool;
    Date startedAt;
    std::optional<Date> endedAt = std::nullopt;
    std::optional<QString> callID = std::nullopt;

    bool isActive() const { return !endedAt; }
    bool operator==(const AgentDisplayActivity &) const = default;
};

/// One detected agent session or desktop agent app, followed from scan to scan by its `id`.
struct AgentThread {
    /// The provider, "-" and the process id.
    QString id;
    QString provider;
    qint32 pid = 0;
    AgentTaskState state = AgentTaskState::unknown;
    std::optional<QString> displayName = std::nullopt;
    /// The application that hosts the session, when known.
    std::optional<QString> host = std::nullopt;
    std::optional<QString> sessionID = std::nullopt;
    std::optional<AgentDisplayActivity> activity = std::nullopt;
    /// The session's last recorded activity or status change, when known.
    std::optional<Date> updatedAt = std::nullopt;
    /// A desktop agent app rather than a command-line process.
    bool isApp = false;

    bool working() const { return state == AgentTaskState::working; }
    bool waiting() const { return state == AgentTaskState::waiting; }
    bool busy() const { return AgentTaskStates::busy(state); }

    /// Every field counts, so a new `updatedAt` alone is a change.
    bool operator==(const AgentThread &) const = default;

    static QString makeID(const QString &provider, qint32 pid);

    /// Keeps agents that are judged by CPU use reported as working for less than `hold` after their last busy sample,
    /// and leaves them out otherwise. `lastBusy` maps thread ids to that sample and is brought up to date.
    static QList<AgentThread> holdingRecentlyBusy(const QList<AgentThread> &threads, QHash<QString, Date> &lastBusy,
                                                  Date now, Seconds hold = 60s);

    /// The threads of `current` that were busy in `previous` and are idle now.
    static QList<AgentThread> finishedTransitions(const QList<AgentThread> &previous,
                                                  const QList<AgentThread> &current);
};

} // namespace orlune
