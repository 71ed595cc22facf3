#include "Orlune/Power/Lid/ClosedLidSession.h"

#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Support/Diagnostics.h"
#include "Orlune/Support/UserDefaults.h"
#include "Platform/Lid/Displays.h"
#include "Platform/Lid/ScreenLock.h"
#include "Platform/Machine.h"

namespace orlune {

namespace {

constexpr Seconds lockScreenWindow = 2s;
constexpr Seconds displaySleepLimit = 5s;
constexpr Seconds defaultAgentGrace = 120s;
constexpr Seconds restoreRetryInterval = 10s;

} // namespace

ClosedLidSession::ClosedLidSession(PowerEngine &engine, platform::Machine &machine, Clock &clock,
                                   const UserDefaults &defaults, DisplayNeed displayNeed)
    : m_engine(engine)
    , m_machine(machine)
    , m_clock(clock)
    , m_defaults(defaults)
    , m_displayNeed(std::move(displayNeed))
    , m_brightness(machine.backlight())
    , m_tasks(clock)
{
    connect(&engine, &PowerEngine::closedSessionBegan, this, &ClosedLidSession::begin);
    connect(&engine, &PowerEngine::closedSessionEnded, this, [this] { m_brightness.setDimmed(false); });
    connect(&engine, &PowerEngine::shutDownBegan, this, [this] { m_brightness.setDimmed(false); });
    engine.setCleanupCheck([this] { return m_brightness.isRestored(); });
    // Display sleep and wake may reset the lid-close control.
    connect(&machine.displays(), &platform::Displays::powerChanged, this, [this](bool asleep) {
        m_tasks.post(
            [this, asleep] { m_engine.reapplyLidCloseControl(asleep ? u"display sleep"_s : u"display wake"_s); });
    });
    // A restore that failed is tried again while the lid is open: the display must not stay dark until the next close.
    m_restoreRetry = clock.every(restoreRetryInterval, [this] {
        if (!m_engine.closedSince() && !m_brightness.isRestored())
            m_brightness.setDimmed(false);
    });
}

Seconds ClosedLidSession::agentDisplayGrace(const UserDefaults &defaults)
{
    const std::optional<qint64> minutes = defaults.integer(u"agentScreen.minutes"_s);
    if (!minutes)
        return defaultAgentGrace;
    if (*minutes < 1)
        return 60s;
    return Seconds(double(std::min<qint64>(*minutes, 60) * 60));
}

void ClosedLidSession::begin()
{
    m_brightness.setDimmed(true);
    // The lid's own request goes out even right after another one.
    sendLockScreenRequest(u"close"_s);
    sleepDisplaysUnlessAgentsNeedThem();
}

bool ClosedLidSession::lockScreenNow(const QString &reason)
{
    if (m_engine.isShuttingDown())
        return false;
    if (m_lastLockScreenRequest && m_clock.uptime() - *m_lastLockScreenRequest < lockScreenWindow) {
        Diagnostics::log(reason + u": Lock Screen already requested; not asking twice"_s);
        return true;
    }
    return sendLockScreenRequest(reason);
}

bool ClosedLidSession::sendLockScreenRequest(const QString &reason)
{
    platform::ScreenLock &lock = m_machine.screenLock();
    m_lastLockScreenRequest = m_clock.uptime();
    const std::optional<int> answer = lock.lockNow();
    if (!answer) {
        Diagnostics::log(reason + u": Lock Screen request unavailable (login.framework)"_s);
        return false;
    }
    if (*answer == 0)
        Diagnostics::log(reason + u": native Lock Screen request accepted by loginwindow"_s);
    else
        Diagnostics::log(reason + u": native Lock Screen returned "_s + QString::number(*answer)
                         + u"; awaiting observed lock"_s);
    return true;
}

void ClosedLidSession::sleepDisplaysUnlessAgentsNeedThem()
{
    const Seconds grace = agentDisplayGrace(m_defaults);
    if (m_engine.isComponentEnabled(u"agentScreen"_s) && m_displayNeed(m_clock.now(), grace)) {
        Diagnostics::log(u"agent screen auto: close keeps the displays for agents"_s);
        return;
    }
    Diagnostics::log(u"agent screen auto: close sleeps the displays (no agent needs the screen)"_s);
    // The main thread never waits for the displays.
    m_tasks.start([this] { return sleepDisplays(); });
}

QCoro::Task<> ClosedLidSession::sleepDisplays()
{
    // Made outside the co_await: GCC 12 destroys what a co_await expression holds twice.
    QCoro::Task<ChildProcess::Outcome> sleeping =
        m_tasks.inBackground([&displays = m_machine.displays()] { return displays.sleepNow(displaySleepLimit); });
    const ChildProcess::Outcome outcome = co_await sleeping;
    using End = ChildProcess::Outcome::End;
    if (outcome.end == End::notStarted)
        Diagnostics::log(u"pmset displaysleepnow failed to launch: "_s + outcome.startError);
    else if (outcome.end == End::timedOut)
        Diagnostics::log(u"pmset displaysleepnow timed out; terminating"_s);
    else
        Diagnostics::log(u"pmset displaysleepnow completed ("_s + QString::number(outcome.status) + u")"_s);
}

} // namespace orlune
