#include "Orlune/Agents/Sessions/AgentTaskCorrelation.h"

#include "Orlune/Agents/Scan/AgentProcessDescriptor.h"

#include <QDir>

namespace orlune {

namespace {

constexpr Seconds startTolerance = 2s;

Date timeOrDistantPast(const std::optional<Date> &date)
{
    return date.value_or(Date::min());
}

std::optional<AgentSessionSnapshot> uniqueLatest(QList<AgentSessionSnapshot> sessions)
{
    if (sessions.isEmpty())
        return std::nullopt;
    if (sessions.size() == 1)
        return sessions.first();
    std::ranges::stable_sort(sessions, std::greater{},
                             [](const AgentSessionSnapshot &session) { return timeOrDistantPast(session.updatedAt); });
    if (!sessions.first().updatedAt || timeOrDistantPast(sessions[1].updatedAt) >= *sessions.first().updatedAt)
        return std::nullopt;
    return sessions.first();
}

} // namespace

std::optional<QString> AgentTaskCorrelation::standardizedPath(const std::optional<QString> &path)
{
    if (!path || !path->startsWith(u'/'))
        return std::nullopt;
    return QDir::cleanPath(*path);
}

AgentTaskCorrelation::Correlation AgentTaskCorrelation::correlation(const AgentProcessDescriptor &process,
                                                                    const QList<AgentSessionSnapshot> &sessions,
                                                                    const QList<AgentProcessDescriptor> &processes)
{
    QList<AgentSessionSnapshot> candidates;
    for (const AgentSessionSnapshot &session : sessions)
        if (session.provider == process.provider)
            candidates.append(session);

    if (process.sessionID) {
        QList<AgentSessionSnapshot> named;
        for (const AgentSessionSnapshot &session : std::as_const(candidates))
            if (session.sessionID == process.sessionID)
                named.append(session);
        std::optional<AgentSessionSnapshot> picked = uniqueLatest(named);
        if (!picked)
            return {};
        if (!AgentTaskStates::busy(picked->state))
            return {picked->state, picked};
        // A busy transcript written before this process started belongs to an earlier run.
        if (!picked->updatedAt || !process.startedAt || *picked->updatedAt < *process.startedAt - startTolerance)
            return {AgentTaskState::unknown, picked};
        return {picked->state, picked};
    }

    const std::optional<QString> folder = standardizedPath(process.cwd);
    if (!folder || !process.startedAt)
        return {};
    const auto sharing = std::ranges::count_if(processes, [&](const AgentProcessDescriptor &other) {
        return other.provider == process.provider && standardizedPath(other.cwd) == folder;
    });
    // Two agents of one kind in one folder cannot be told apart.
    if (sharing != 1)
        return {};
    std::optional<AgentSessionSnapshot> match;
    for (const AgentSessionSnapshot &session : std::as_const(candidates)) {
        if (standardizedPath(session.cwd) != folder || !session.updatedAt
            || *session.updatedAt < *process.startedAt - startTolerance)
            continue;
        if (match)
            return {};
        match = session;
    }
    return match ? Correlation{match->state, match} : Correlation{};
}

} // namespace orlune
