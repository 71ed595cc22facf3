#pragma once

#include "Orlune/Agents/AgentDisplayPolicy.h"
#include "Orlune/Agents/AgentThread.h"
#include "Shared/Foundation/TaskScope.h"

#include <QObject>

#include <functional>
#include <memory>

namespace orlune {

class AgentScanner;
class UserDefaults;

/// The one place where the application learns which coding agents run and what they do. While enabled it scans every
/// 5 s in the background and publishes the result here, on the main thread.
class AgentMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr Seconds interval = 5s;
    static constexpr Seconds recentlyBusyHold = 60s;

    AgentMonitor(std::shared_ptr<AgentScanner> scanner, UserDefaults &defaults, Clock &clock);
    ~AgentMonitor() override;

    /// "agentStatusEnabled"; absent, or not a Boolean, reads true.
    bool enabled() const;

    /// Stops any running monitor, then, if enabled, scans at once and every 5 s.
    void start();
    /// Ends scanning, discards a scan in flight and clears the published lists. Never waits for a scan.
    void stop();
    bool isRunning() const { return static_cast<bool>(m_timer); }

    /// The published threads of the last applied scan, sorted by id.
    const QList<AgentThread> &threads() const { return m_threads; }
    /// Those that finished in the last applied scan.
    const QList<AgentThread> &finishedThreads() const { return m_finishedThreads; }
    std::optional<Date> lastFinishedAt() const { return m_lastFinishedAt; }

    int workingCount() const;
    int waitingCount() const;

    bool needsDisplay(Date now, Seconds grace = AgentDisplayPolicy::defaultGrace,
                      const DisplayToolKinds &selectedKinds = AgentDisplayPolicy::defaultSelectedKinds) const;
    bool needsDisplay() const { return needsDisplay(m_tasks.clock().now()); }

    /// One function each. A consumer that needs to be told as well as an earlier one wraps the earlier function.
    std::function<void()> onChange;
    std::function<void(const QList<AgentThread> &)> onFinished;

private:
    void scan();
    QCoro::Task<> runScan(quint64 generation);
    void apply(QList<AgentThread> scanned);

    std::shared_ptr<AgentScanner> m_scanner;
    UserDefaults &m_defaults;
    QList<AgentThread> m_threads;
    QList<AgentThread> m_finishedThreads;
    std::optional<Date> m_lastFinishedAt;
    /// The last status line written, so that the log says each only when it changes.
    QString m_statusLine;
    QHash<QString, Date> m_lastBusy;
    quint64 m_generation = 0;
    bool m_scanning = false;
    Timer m_timer;
    TaskScope m_tasks;
};

} // namespace orlune
