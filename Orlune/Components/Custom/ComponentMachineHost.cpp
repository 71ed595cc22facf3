#include "Orlune/Components/Custom/ComponentMachineHost.h"

#include "Orlune/Power/Engine/PowerEngine.h"
#include "Platform/Lid/Displays.h"
#include "Platform/Machine.h"
#include "Platform/Power/SleepNotices.h"

namespace orlune {

namespace {

QSet<QString> bundleIDsOf(const QList<platform::Applications::Running> &running)
{
    QSet<QString> ids;
    for (const platform::Applications::Running &application : running) {
        if (!application.bundleId.isEmpty())
            ids.insert(application.bundleId);
    }
    return ids;
}

double secondsSince(std::optional<Date> start, Date now)
{
    return start ? (now - *start).count() : 0;
}

} // namespace

ComponentMachineHost::ComponentMachineHost(PowerEngine &power, platform::Machine &machine, Clock &clock,
                                           ComponentContext::Notify notify)
    : m_power(power)
    , m_machine(machine)
    , m_clock(clock)
    , m_notify(std::move(notify))
{
}

ComponentMachineHost::~ComponentMachineHost() = default;

void ComponentMachineHost::beginTick()
{
    m_runningBundleIDs = bundleIDsOf(m_machine.applications().running());
}

ComponentEnvironment ComponentMachineHost::sample()
{
    ComponentEnvironment env;
    env.runningBundleIDs = m_runningBundleIDs;
    env.lidClosed = m_power.lidClosed();
    env.sessionActive = m_power.isArmed();
    env.onCharger = !m_power.onBattery();
    env.batteryPercent = m_power.batteryPercent();
    env.externalDisplay = m_machine.displays().externalCount().value_or(0) > 0;
    env.now = m_clock.now();
    env.sessionSeconds = secondsSince(m_power.armedAt(), m_clock.now());
    env.closedSeconds = secondsSince(m_power.closedSince(), m_clock.now());
    return env;
}

bool ComponentMachineHost::isArmed() const
{
    return m_power.isArmed();
}

QString ComponentMachineHost::armedNotice() const
{
    return m_power.armedNotice();
}

std::optional<Date> ComponentMachineHost::armedAt() const
{
    return m_power.armedAt();
}

std::optional<Date> ComponentMachineHost::closedSince() const
{
    return m_power.closedSince();
}

bool ComponentMachineHost::isAutomaticOwner(const QString &owner) const
{
    return m_power.isAutomaticOwner(owner);
}

void ComponentMachineHost::requestAutomaticArm(const QString &owner, const QString &source)
{
    std::ignore = m_power.requestAutomaticArm(owner, source, ArmSessionLifetime::oneClose);
}

void ComponentMachineHost::releaseAutomaticArm(const QString &owner, const QString &reason)
{
    m_power.releaseAutomaticArm(owner, reason);
}

void ComponentMachineHost::disarm(const QString &reason)
{
    m_power.disarm(reason);
}

void ComponentMachineHost::notify(const QString &title, const QString &body)
{
    m_notify(title, body, true);
}

Handle ComponentMachineHost::observeWake(std::function<void()> didWake)
{
    const QMetaObject::Connection connection =
        QObject::connect(&m_machine.sleepNotices(), &platform::SleepNotices::hasPoweredOn, std::move(didWake));
    return Handle([connection] { QObject::disconnect(connection); });
}

} // namespace orlune
