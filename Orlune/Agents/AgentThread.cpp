#include "Orlune/Agents/AgentThread.h"

#include "Orlune/Agents/Scan/AgentProcessDescriptor.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

constexpr std::pair<AgentTaskState, QStringView> rawValues[] = {
    {AgentTaskState::working, u"working"},
    {AgentTaskState::waiting, u"waiting"},
    {AgentTaskState::idle, u"idle"},
    {AgentTaskState::unknown, u"unknown"},
};

} // namespace

QString AgentTaskStates::rawValue(AgentTaskState state)
{
    for (const auto &[candidate, text] : rawValues)
        if (candidate == state)
            return text.toString();
    return {};
}

std::optional<AgentTaskState> AgentTaskStates::fromRawValue(QStringView text)
{
    for (const auto &[state, candidate] : rawValues)
        if (candidate == text)
            return state;
    return std::nullopt;
}

QString AgentThread::makeID(const QString &provider, qint32 pid)
{
    return provider + u'-' + QString::number(pid);
}

QList<AgentThread> AgentThread::holdingRecentlyBusy(const QList<AgentThread> &threads, QHash<QString, Date> &lastBusy,
                                                    Date now, Seconds hold)
{
    QSet<QString> present;
    for (const AgentThread &thread : threads)
        present.insert(thread.id);
    lastBusy.removeIf([&](const auto &entry) { return !present.contains(entry.key()); });

    const QSet<QString> &processOnly = AgentProcessDescriptor::processOnlyProviderNames();
    QList<AgentThread> held;
    for (const AgentThread &thread : threads) {
        if (!processOnly.contains(thread.provider) || thread.state == AgentTaskState::waiting
            || thread.state == AgentTaskState::idle) {
            held.append(thread);
        } else if (thread.state == AgentTaskState::working) {
            lastBusy.insert(thread.id, now);
            held.append(thread);
        } else if (const auto last = lastBusy.constFind(thread.id); last != lastBusy.cend() && now - *last < hold) {
            AgentThread working = thread;
            working.state = AgentTaskState::working;
            held.append(working);
        }
    }
    return held;
}

QList<AgentThread> AgentThread::finishedTransitions(const QList<AgentThread> &previous,
                                                    const QList<AgentThread> &current)
{
    QHash<QString, AgentTaskState> before;
    for (const AgentThread &thread : previous)
        if (!before.contains(thread.id))
            before.insert(thread.id, thread.state);
    QList<AgentThread> finished;
    for (const AgentThread &thread : current) {
        const auto earlier = before.constFind(thread.id);
        if (thread.state == AgentTaskState::idle && earlier != before.cend() && AgentTaskStates::busy(*earlier))
            finished.append(thread);
    }
    return finished;
}

} // namespace orlune
