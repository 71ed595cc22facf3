#pragma once

#include "Orlune/HelperClient/HelperClient.h"
#include "Shared/Foundation/TaskScope.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace orlune {

class Clock;

/// What the helper sets for one of the protected components.
struct ProtectedPlan {
    /// Nothing for an id that is not protected, and for low power while on the charger, where it does no good.
    static std::optional<ProtectedPlan> forComponent(const QString &componentID, bool onBattery, int fanPercent);

    HelperRequest request() const;

    QString componentID;
    HelperOperation operation;
    std::optional<bool> boolValue;
    std::optional<qint64> intValue;
};

/// Applies the protected components' settings through the helper and restores them. Asked again at every tick, so
/// asking for what is applied or under way does nothing, and a failed apply waits before the next try. A refused
/// restore keeps its lease, for the watchdog or the next launch, and blocks no other component.
class ProtectedComponents {
public:
    ProtectedComponents(HelperClient &helper, Clock &clock);

    /// Whether the helper can do what the component needs here.
    QCoro::Task<HelperClient::Capability> capability(QString componentID);

    void apply(const ProtectedPlan &plan);
    void restore(const QString &componentID, const QString &reason);
    /// Every applied component but those excluded.
    void restoreAll(const QSet<QString> &among, const QString &reason, const QSet<QString> &excluding);

    bool isApplied(const QString &componentID) const { return m_applied.contains(componentID); }
    bool isIdle() const { return m_inFlight.isEmpty(); }
    /// True when nothing is under way any more, within the time.
    QCoro::Task<bool> awaitIdle(Seconds timeout);
    /// Asks the helper to put back every lease it holds, and waits for the answer.
    QCoro::Task<bool> restoreEverythingBeforeDelete(Seconds timeout);

private:
    QCoro::Task<> send(ProtectedPlan plan);
    QCoro::Task<> sendRestore(QString componentID, QString reason);

    HelperClient &m_helper;
    Clock &m_clock;
    TaskScope m_tasks;
    QSet<QString> m_applied;
    QSet<QString> m_inFlight;
    /// When a failed apply may be tried again, and how long the next wait is.
    QHash<QString, std::pair<Uptime, Seconds>> m_backOff;
};

} // namespace orlune
