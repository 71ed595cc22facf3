#include "Orlune/Power/Engine/PowerEngine.h"

#include "Orlune/Power/Engine/PowerSessionListener.h"
#include "Orlune/Power/Engine/PowerSourceReading.h"
#include "Orlune/Power/Policies/HomeServerPolicy.h"
#include "Orlune/Support/Diagnostics.h"
#include "Platform/Lid/Displays.h"
#include "Platform/Machine.h"
#include "Platform/Power/PowerAssertions.h"
#include "Platform/Power/Thermal.h"

#include <cmath>

namespace orlune {

namespace {

constexpr int lowBatteryLimit = 20;

bool isUnderPressure(platform::ThermalState state)
{
    return state == platform::ThermalState::serious || state == platform::ThermalState::critical;
}

} // namespace

PowerEngine::PowerEngine(platform::Machine &machine, Clock &clock, UserDefaults &defaults,
                         LowBatteryGuard lowBatteryGuard)
    : m_machine(machine)
    , m_clock(clock)
    , m_defaults(defaults)
    , m_lowBatteryGuard(std::move(lowBatteryGuard))
    , m_resources(machine.powerAssertions(), machine.lidCloseControl(), clock)
    , m_tasks(clock)
{
    watchHeldResources();
}

PowerEngine::~PowerEngine() = default;

QString PowerEngine::statusLine() const
{
    if (!m_isArmed)
        return m_thermalBlocked ? u"Waiting for the Mac to cool down"_s : u"Off. Closing the lid sleeps your Mac."_s;
    if (!m_closedSince)
        return lidMayClose() ? u"Armed. Close the lid."_s : u"Armed. Keep the lid open: another program handles it."_s;
    const auto minutes = std::chrono::floor<std::chrono::minutes>(m_clock.now() - *m_closedSince).count();
    return u"Awake, lid closed for "_s + QString::number(std::max<qint64>(minutes, 1)) + u" min"_s;
}

QString PowerEngine::armedNotice() const
{
    return lidMayClose() ? u"Orlune armed. You can close the lid."_s
                         : u"Orlune armed. Keep the lid open: another program handles it."_s;
}

bool PowerEngine::lidMayClose() const
{
    return m_isArmed && m_machine.lidCloseControl().otherLidHandlers().isEmpty();
}

bool PowerEngine::arm(const QString &source, ArmSessionLifetime lifetime)
{
    const bool armed = activate(source, lifetime);
    if (armed)
        m_policy.requestManual();
    return armed;
}

bool PowerEngine::toggle(const QString &source, ArmSessionLifetime lifetime)
{
    if (!m_isArmed)
        return arm(source, lifetime);
    disarm(u"you"_s);
    return m_isArmed;
}

bool PowerEngine::activate(const QString &source, ArmSessionLifetime lifetime)
{
    if (m_shuttingDown)
        return false;
    if (m_isArmed)
        return true;
    m_resources.openIfNeeded();
    if (m_resources.releasePending()) {
        Diagnostics::log(u"arm refused: power resource cleanup is pending"_s);
        return refuse(u"power resource cleanup is pending"_s);
    }
    const platform::ThermalState thermal = m_machine.thermal().state();
    m_thermalBlocked = isUnderPressure(thermal);
    if (batteryTooLow())
        return refuse(u"the battery is at or below 20%"_s);
    if (m_thermalBlocked) {
        Diagnostics::log(u"arm refused: thermal pressure "_s + QString::number(int(thermal)));
        return refuse(u"the Mac is too hot"_s);
    }
    if (!m_resources.protectClosedLidTransitions())
        return fail(u"power transition protection could not be created"_s);
    if (!m_resources.preventLidCloseSleep())
        return fail(u"root-domain lid-close control could not be enabled"_s);
    if (!m_resources.preventIdleSleep())
        return fail(u"power assertion could not be created"_s);

    m_policy.recordActivation(lifetime, true);
    m_isArmed = true;
    ++m_sessionGeneration;
    m_armedAt = m_clock.now();
    m_armSource = source;
    m_lastEndReason.reset();
    startMonitoringIfNeeded();
    m_lidClosed = readLidClosed();
    if (m_lidClosed)
        beginClosedSession();
    else
        Diagnostics::log(u"armed"_s);
    sessionDidStart();
    // Without this the liveness record would never say armed.
    emit stateChanged();
    return true;
}

bool PowerEngine::refuse(const QString &reason)
{
    m_lastEndReason = reason;
    emit stateChanged();
    return false;
}

bool PowerEngine::fail(const QString &reason)
{
    m_lastEndReason = reason;
    m_resources.release();
    emit stateChanged();
    return false;
}

bool PowerEngine::batteryTooLow() const
{
    if (!m_lowBatteryGuard() || !onBattery())
        return false;
    const std::optional<int> percent = batteryPercent();
    return percent && *percent <= lowBatteryLimit;
}

bool PowerEngine::requestAutomaticArm(const QString &owner, const QString &source, ArmSessionLifetime lifetime)
{
    m_policy.requestAutomatic(owner);
    if (!m_policy.isAutomaticOwner(owner))
        return false;
    // No component may start a session after the lid has closed: only a server is meant to run that way, and a
    // closed Mac that woke for a usage-limit reset to let its agents go on.
    if (!m_isArmed && m_lidClosed && owner != u"homeServer" && owner != u"sleepUntilReset")
        return false;
    return activate(source, lifetime);
}

void PowerEngine::releaseAutomaticArm(const QString &owner, const QString &reason)
{
    m_policy.releaseAutomatic(owner);
    if (!m_isArmed || m_policy.wantsArm())
        return;
    deactivate(reason);
}

bool PowerEngine::isAutomaticOwner(const QString &owner) const
{
    return m_isArmed && m_policy.isAutomaticOwner(owner);
}

void PowerEngine::disarm(const QString &reason)
{
    if (HomeServerPolicy::shouldIgnoreDisarm(isComponentEnabled(u"homeServer"_s), !onBattery(), reason,
                                             m_shuttingDown)) {
        Diagnostics::log(u"arming control ignored: Home Server keeps Orlune armed"_s);
        emit stateChanged();
        return;
    }
    m_policy.endSession();
    deactivate(reason);
}

void PowerEngine::deactivate(const QString &reason)
{
    m_policy.endActiveSession();
    if (!m_isArmed) {
        emit sessionEnded(false, false, reason);
        if (m_resources.holdsAnything())
            m_resources.release();
        sessionDidEnd();
        return;
    }
    const bool closedSessionWasRunning = m_closedSince.has_value();
    m_isArmed = false;
    ++m_sessionGeneration;
    emit sessionEnded(true, closedSessionWasRunning, reason);
    endClosedSession();
    m_resources.release();
    m_armedAt.reset();
    m_lastEndReason = reason;
    sessionDidEnd();
    Diagnostics::log(u"disarmed ("_s + reason + u")"_s);
    emit stateChanged();
}

void PowerEngine::watchHeldResources()
{
    platform::PowerAssertions &assertions = m_machine.powerAssertions();
    platform::LidCloseControl &control = m_machine.lidCloseControl();
    connect(&assertions, &platform::PowerAssertions::retaken, this, [this](std::uint32_t id) {
        if (m_resources.owns(id))
            Diagnostics::log(u"re-took power assertion "_s + QString::number(id) + u" after the system let go of it"_s);
    });
    connect(&assertions, &platform::PowerAssertions::lost, this, [this](std::uint32_t id) {
        if (m_resources.forgetLost(id))
            heldResourceLost(u"power assertion "_s + QString::number(id));
    });
    // Keep Awake and Agent Screen take theirs from the same machine, so this hears of theirs too.
    connect(&assertions, &platform::PowerAssertions::noticed, this,
            [](const QString &line) { Diagnostics::log(line); });
    connect(&control, &platform::LidCloseControl::retaken, this, [this] {
        if (m_resources.lidCloseControlActive())
            Diagnostics::log(u"re-applied lid-close flag after the system let go of it"_s);
    });
    connect(&control, &platform::LidCloseControl::noticed, this, [](const QString &line) { Diagnostics::log(line); });
    // What the status promises of a closing lid follows whoever else handles it.
    connect(&control, &platform::LidCloseControl::otherLidHandlersChanged, this, [this] {
        if (m_isArmed)
            emit stateChanged();
    });
    connect(&control, &platform::LidCloseControl::lost, this, [this] {
        if (m_resources.forgetLostControl())
            heldResourceLost(u"the lid-close control"_s);
    });
}

void PowerEngine::heldResourceLost(const QString &what)
{
    if (!m_isArmed) {
        // A release was pending; what the system let go of needs giving back no more.
        if (m_resources.retryScheduled() && !m_resources.holdsAnything())
            m_resources.release();
        return;
    }
    // Whatever else is still held goes too: half a session keeps the Mac awake in a way nobody asked for.
    Diagnostics::log(u"the system let go of "_s + what + u" and it could not be taken again; disarming"_s);
    m_policy.endSession();
    deactivate(u"the Mac dropped the keep-awake assertion"_s);
}

bool PowerEngine::takeOverSession(ArmSessionLifetime lifetime, const QString &source)
{
    if (!m_isArmed)
        return false;
    if (m_armSource == source)
        return true;
    m_policy.recordActivation(lifetime, true);
    Diagnostics::log(source.toLower() + u" took over the armed session"_s);
    m_armSource = source;
    emit stateChanged();
    return true;
}

bool PowerEngine::powerSourceKnown() const
{
    return PowerSourceReading::isKnown(m_machine.powerSource());
}

bool PowerEngine::onBattery() const
{
    return PowerSourceReading::onBattery(m_machine.powerSource());
}

std::optional<int> PowerEngine::batteryPercent() const
{
    return PowerSourceReading::batteryPercent(m_machine.powerSource());
}

int PowerEngine::externalDisplayCount() const
{
    return m_machine.displays().externalCount().value_or(0);
}

bool PowerEngine::reapplyLidCloseControl(const QString &after)
{
    if (!m_isArmed || !m_resources.lidCloseControlActive() || !m_resources.reapplyLidCloseControl())
        return false;
    Diagnostics::log(u"re-applied lid-close flag after "_s + after);
    return true;
}

bool PowerEngine::isComponentEnabled(const QString &componentID) const
{
    return m_listener && m_listener->isEnabled(componentID);
}

void PowerEngine::sessionDidStart()
{
    if (m_listener)
        m_listener->sessionDidStart();
}

void PowerEngine::sessionDidEnd()
{
    if (m_listener)
        m_listener->sessionDidEnd();
}

void PowerEngine::shutDown()
{
    m_shuttingDown = true;
    m_resources.beginShutdown();
    if (m_isArmed)
        disarm(u"Orlune quit"_s);
    else if (!m_resources.retryScheduled())
        m_resources.release();
    emit shutDownBegan();
    m_monitoring = false;
    m_lidTimer.reset();
    m_safetyTimer.reset();
}

QCoro::Task<bool> PowerEngine::awaitShutdownCleanup(Seconds timeout)
{
    const bool cleaned = co_await m_tasks.waitUntil(
        [this] { return m_resources.isReleasedForExit() && (!m_cleanupCheck || m_cleanupCheck()); },
        std::max(timeout, Seconds(0)));
    if (!cleaned)
        Diagnostics::log(u"quit: power/brightness cleanup still pending at deadline"_s);
    co_return cleaned;
}

} // namespace orlune
