#include "Orlune/Agents/Sessions/AgentSessionSnapshot.h"

namespace orlune {

std::optional<AgentSessionSnapshot> AgentSessionState::newest(const QList<AgentSessionSnapshot> &snapshots,
                                                              const QString &provider, const std::optional<Date> &since,
                                                              Date now, Seconds freshness)
{
    std::optional<AgentSessionSnapshot> best;
    for (const AgentSessionSnapshot &snapshot : snapshots) {
        if (snapshot.provider != provider || !snapshot.updatedAt || *snapshot.updatedAt < since.value_or(Date::min())
            || now - *snapshot.updatedAt >= freshness)
            continue;
        if (!best || *snapshot.updatedAt > *best->updatedAt)
            best = snapshot;
    }
    return best;
}

} // namespace orlune
