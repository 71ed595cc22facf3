#pragma once

#include "Orlune/Components/Engine/Facts/AgentActivity.h"

#include <QSet>

namespace orlune {

struct ComponentContext;

/// "Agent Notifications": tells the user when an agent waits for them or has finished, unless they are looking
/// at it. Each wait is announced once, and never later when it was kept quiet.
class AgentNotifications {
public:
    explicit AgentNotifications(const ComponentContext &context) : m_context(context) { }

    void tick();
    /// Finished threads arrive from the monitor and again from the next tick; the second delivery is ignored.
    void consumeFinished(const QList<AgentWork> &finished);
    /// What is the case now counts as announced.
    void takeBaseline();

private:
    struct Announcement {
        QString kind;
        /// The option that can switch this kind off.
        QString option;
        QString titleEnd;
        QString body;
    };

    bool sound() const;
    void announce(const AgentWork &thread, const Announcement &announcement);

    const ComponentContext &m_context;
    QList<AgentWork> m_lastFinished;
    QSet<QString> m_notifiedWaiting;
};

} // namespace orlune
