#pragma once

#include "Shared/Foundation/Time.h"

#include <QList>
#include <QObject>
#include <QString>

namespace orlune {

/// One agent thread as the components see it.
struct AgentWork {
    /// Provider, "-" and process id.
    QString id;
    /// The name used in notification titles.
    QString provider;
    qint32 pid = 0;
    bool working = false;
    bool waiting = false;

    bool busy() const { return working || waiting; }
    bool operator==(const AgentWork &) const = default;
};

/// What the agent monitor tells the components: the threads it sees, those that just finished, and whether an
/// agent needs the screen.
class AgentActivity : public QObject {
    Q_OBJECT
public:
    virtual QList<AgentWork> threads() const = 0;
    /// The threads that last turned from busy to idle.
    virtual QList<AgentWork> finishedThreads() const = 0;
    virtual int workingCount() const = 0;
    virtual int waitingCount() const = 0;
    /// While an agent's current tool call, or one that ended within the grace, needs the screen or a browser.
    virtual bool needsDisplay(Date now, Seconds grace) const = 0;

signals:
    /// Whenever threads finish, with them.
    void finished(const QList<AgentWork> &threads);
};

} // namespace orlune
