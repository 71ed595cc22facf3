#pragma once

#include "Orlune/Protected/ProtectedSettings.h"
#include "Shared/Foundation/TaskScope.h"
#include "Shared/HelperProtocol/HelperMessages.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <optional>

namespace orlune {

class HelperChannel;
class UserDefaults;

/// Applies and restores the six helper-backed settings. It is asked at every tick, so each call applies only what
/// is neither applied nor under way, and a failed component waits a little longer before each new attempt.
class ProtectedComponents final : public ProtectedSettings {
public:
    /// What the session application needs to know of the Mac, read when it runs.
    struct Session {
        QSet<QString> enabled;
        bool armed = false;
        bool lidClosed = false;
        bool onBattery = false;
        /// An external display that password after close was not told to act with.
        bool externalDisplay = false;
        /// Agents work: the fans are boosted, as they are while the processor is busy.
        bool busy = false;
    };

    struct Dependencies {
        Clock &clock;
        UserDefaults &defaults;
        HelperChannel &helper;
        std::function<Session()> session;
        /// What all processes use of the processor, in percent of one core; may block, so it runs on a worker and
        /// must own what it uses. Nothing when it cannot be read.
        std::function<std::optional<double>()> processorPercent = [] { return std::optional<double>(); };
        /// A step that needs what the machine lacks is never asked of the helper.
        platform::Facilities facilities = platform::Facilities::all();
    };

    static constexpr Seconds requestTimeout = 5s;
    static constexpr Seconds firstRetry = 5s;
    static constexpr Seconds longestRetry = 300s;

    explicit ProtectedComponents(Dependencies dependencies);

    QCoro::Task<bool> gateEnablement(QString componentID) override;
    void restore(const QString &componentID, const QString &reason) override;
    void applyPersistent(const QSet<QString> &enabled) override
    {
        apply(ProtectedComponentPolicy::persistentPlan(enabled));
    }
    void startSessionApplication() override;
    void restoreSessionScoped(const QString &reason, const QSet<QString> &excluding) override;
    QCoro::Task<> bootstrap() override;
    void beginShutdown() override;
    QCoro::Task<bool> awaitShutdownRestoration(double seconds) override;

    void apply(const QList<ProtectedComponentPolicy::Step> &steps);
    /// Applies the step now, also when it still counts as applied or waits to be retried: a restore that the helper
    /// refused, because the setting was changed from outside, leaves it so, and the next event must still change it.
    void applyNow(const ProtectedComponentPolicy::Step &step);
    /// Every applied setting back, before the application's files go. True only when nothing is left.
    QCoro::Task<bool> restoreEverythingBeforeDelete(Seconds timeout);

    /// Other requests to the helper that quitting waits for, such as cancelling a wake.
    void alsoAwaitAtShutdown(std::function<bool()> idle) { m_othersIdle = std::move(idle); }
    /// Whether Touch ID may come back now; the password-after-close controller says so.
    void setTouchIDMayReturn(std::function<bool()> mayReturn) { m_touchIDMayReturn = std::move(mayReturn); }

    bool isApplied(const QString &componentID) const { return m_applied.contains(componentID); }
    bool isBusy(const QString &componentID) const { return m_inFlight.contains(componentID); }
    /// False while a component that just failed waits for its next attempt.
    bool mayRetry(const QString &componentID) const { return !waitsForRetry(componentID); }
    bool isIdle() const { return m_inFlight.isEmpty() && !m_fanRequestInFlight; }
    std::optional<int> fanPercent() const { return m_fanPercent; }

private:
    enum class Kind { apply, restore };
    struct Backoff {
        int failures = 0;
        Uptime notBefore;
    };

    QCoro::Task<> applyStep(ProtectedComponentPolicy::Step step);
    /// Whether the helper is there to apply a component that works without it.
    QCoro::Task<bool> helperCanApply(ProtectedComponentPolicy::Step step);
    QCoro::Task<> restoreComponent(QString componentID, QString reason);
    QCoro::Task<> runSessionApplication(int generation);
    QCoro::Task<> governFans(Session session);
    QCoro::Task<bool> processorIsBusy();
    QCoro::Task<> settleUncertain(const QMap<QString, QString> &status);
    HelperRequest request(const ProtectedComponentPolicy::Step &step) const;
    bool waitsForRetry(const QString &componentID) const;
    void failed(const QString &componentID);
    void noteUncertain(const HelperRequest &request, Kind kind);
    void forgetUncertain(const QUuid &requestID);
    int boostPercent() const;

    Clock &m_clock;
    UserDefaults &m_defaults;
    HelperChannel &m_helper;
    std::function<Session()> m_session;
    std::function<std::optional<double>()> m_processorPercent;
    platform::Facilities m_facilities;
    std::function<bool()> m_touchIDMayReturn = [] { return true; };
    std::function<bool()> m_othersIdle = [] { return true; };
    QSet<QString> m_applied;
    QHash<QString, Kind> m_inFlight;
    QHash<QString, Backoff> m_backoff;
    /// Why the helper cannot apply a component that works without it, as last logged.
    QHash<QString, QString> m_unavailable;
    /// Restores asked for while the component was being applied; they follow the apply.
    QHash<QString, QString> m_restoreAfterApply;
    std::optional<int> m_fanPercent;
    bool m_fanRequestInFlight = false;
    bool m_shuttingDown = false;
    bool m_bootstrapped = false;
    bool m_bootstrapping = false;
    std::optional<Uptime> m_nextBootstrap;
    int m_generation = 0;
    TaskScope m_tasks;
};

} // namespace orlune
