#pragma once

#include "Orlune/Protected/ProtectedSettings.h"
#include "Orlune/UsageResets/UsageLimitReset.h"
#include "Shared/Foundation/TaskScope.h"
#include "Shared/Foundation/Text.h"

#include <functional>

namespace orlune {

class HelperChannel;
class UserDefaults;

/// Sleeps through an agent's usage limit: a closed Mac wakes a minute after the next reset, stays awake on the
/// charger while agents work, and then sleeps until the reset after. Opening the lid, switching the component off
/// and quitting cancel the wake.
class SleepUntilResetController final : public SleepUntilReset {
public:
    static constexpr auto componentID = "sleepUntilReset";
    static constexpr Seconds checkInterval = 5s;

    /// What it reaches of the power engine and the agents.
    struct Mac {
        std::function<bool()> lidClosed;
        std::function<bool()> onBattery;
        /// True when the Mac is armed for us.
        std::function<bool()> holdAwake;
        std::function<void(const QString &reason)> letSleep;
        std::function<int()> workingAgents;
        std::function<int()> waitingAgents;
        std::function<bool()> enabled;
    };

    struct Dependencies {
        Clock &clock;
        UserDefaults &defaults;
        HelperChannel &helper;
        Mac mac;
        /// The future resets; run away from the main thread, so it must own what it uses.
        std::function<QList<UsageLimitReset>(Date now)> readResets;
    };

    explicit SleepUntilResetController(Dependencies dependencies);

    void start() override;
    void lidDidClose() override;
    void lidDidOpen() override { stop(u"lid open"_s); }
    void didWake() override;
    void didDisable() override { stop(u"component disabled"_s); }
    void didQuit() override { stop(u"app quit"_s); }

    /// Nothing asked of the helper is still on its way.
    bool isIdle() const { return m_requests == 0; }
    bool isHoldingAwake() const { return static_cast<bool>(m_check); }
    const QList<Date> &ownedWakes() const { return m_owned; }

private:
    void stop(const QString &reason);
    QCoro::Task<> adopt();
    QCoro::Task<> plan();
    QCoro::Task<> wake();
    QCoro::Task<> cancelAll(QString reason);
    QCoro::Task<bool> send(HelperOperation operation, Date at);
    QCoro::Task<> refreshOwned();
    void beginStayingAwake();
    void checkWork();
    void endStayingAwake(const QString &reason);

    Clock &m_clock;
    UserDefaults &m_defaults;
    HelperChannel &m_helper;
    Mac m_mac;
    std::function<QList<UsageLimitReset>(Date)> m_readResets;
    QList<Date> m_owned;
    int m_requests = 0;
    bool m_cancelling = false;
    Timer m_check;
    Date m_lastWork;
    std::optional<Date> m_waitingSince;
    TaskScope m_tasks;
};

} // namespace orlune
