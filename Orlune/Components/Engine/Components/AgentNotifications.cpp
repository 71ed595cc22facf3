#include "Orlune/Components/Engine/Components/AgentNotifications.h"

#include "Orlune/Components/Engine/ComponentContext.h"
#include "Orlune/Components/Engine/Facts/EngineProbes.h"
#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

bool AgentNotifications::sound() const
{
    return m_context.flag(u"agentNotifications.sound"_s, true);
}

void AgentNotifications::tick()
{
    consumeFinished(m_context.agents.finishedThreads());
    QSet<QString> waitingNow;
    for (const AgentWork &thread : m_context.agents.threads()) {
        if (!thread.waiting)
            continue;
        waitingNow.insert(thread.id);
        if (m_notifiedWaiting.contains(thread.id))
            continue;
        m_notifiedWaiting.insert(thread.id);
        announce(thread,
                 {u"agent notification"_s, u"agentNotifications.waiting"_s, u" needs you"_s,
                  u"It is waiting for your approval."_s});
    }
    // An agent that stops waiting and waits again is announced again.
    m_notifiedWaiting.intersect(waitingNow);
}

void AgentNotifications::consumeFinished(const QList<AgentWork> &finished)
{
    if (finished == m_lastFinished)
        return;
    m_lastFinished = finished;
    if (!m_context.isEnabled(u"agentNotifications"_s))
        return;
    for (const AgentWork &thread : finished) {
        announce(thread,
                 {u"agent finish notification"_s, u"agentNotifications.finished"_s, u" finished"_s,
                  u"It finished its work."_s});
    }
}

void AgentNotifications::announce(const AgentWork &thread, const Announcement &announcement)
{
    if (m_context.probes.isFrontmost(thread)) {
        Diagnostics::log(announcement.kind + u" suppressed: the agent's app or terminal is frontmost"_s);
        return;
    }
    if (!m_context.flag(announcement.option, true))
        return;
    m_context.notify(thread.provider + announcement.titleEnd, announcement.body, sound());
}

void AgentNotifications::takeBaseline()
{
    m_lastFinished = m_context.agents.finishedThreads();
    m_notifiedWaiting.clear();
    for (const AgentWork &thread : m_context.agents.threads()) {
        if (thread.waiting)
            m_notifiedWaiting.insert(thread.id);
    }
}

} // namespace orlune
