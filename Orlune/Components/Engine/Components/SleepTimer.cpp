#include "Orlune/Components/Engine/Components/SleepTimer.h"

#include "Orlune/Components/Engine/ComponentContext.h"
#include "Orlune/Components/Engine/Facts/EngineProbes.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

SleepTimer::SleepTimer(const ComponentContext &context) : m_context(context), m_tasks(context.clock) { }

void SleepTimer::tick()
{
    PowerEngine &power = m_context.power;
    if (!power.isArmed()) {
        m_deadline.reset();
        return;
    }
    if (!m_deadline) {
        const std::optional<qint64> minutes = m_context.integer(u"sleepTimer.minutes"_s);
        const Seconds duration = minutes ? double(std::max<qint64>(*minutes, 1)) * 60s : Seconds(1800);
        m_deadline = m_context.now() + duration;
    }
    const Seconds remaining = *m_deadline - m_context.now();
    if (remaining > 0s && remaining <= 60s)
        m_context.probes.fadeOut(remaining);
    if (remaining <= 0s)
        expire();
}

void SleepTimer::expire()
{
    PowerEngine &power = m_context.power;
    m_deadline.reset();
    m_preserveFade = true;
    power.disarm(u"the sleep timer ended"_s);
    m_preserveFade = false;
    if (power.isArmed()) {
        m_context.probes.cancelFade(true);
        Diagnostics::log(u"sleep timer: another owner kept the session armed; audio restored"_s);
        return;
    }
    const std::uint64_t generation = power.sessionGeneration();
    cancelPendingSleep();
    m_pendingSleep = m_context.clock.after(6s, [this, generation, request = m_sleepRequest] {
        m_tasks.start([this, generation, request] { return sleepIfStillIdle(generation, request); });
    });
}

QCoro::Task<> SleepTimer::sleepIfStillIdle(std::uint64_t generation, int request)
{
    const PowerEngine &power = m_context.power;
    if (request != m_sleepRequest || !m_context.isEnabled(u"sleepTimer"_s) || power.isArmed()
        || power.sessionGeneration() != generation)
        co_return;
    if (!co_await m_context.probes.requestSleep()) {
        m_context.probes.cancelFade(true);
        Diagnostics::log(u"sleep timer: sleep request refused; audio restored"_s);
    }
}

void SleepTimer::teardown()
{
    m_deadline.reset();
    cancelPendingSleep();
    m_context.probes.cancelFade(true);
}

} // namespace orlune
