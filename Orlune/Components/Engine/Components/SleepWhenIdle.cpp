#include "Orlune/Components/Engine/Components/SleepWhenIdle.h"

#include "Orlune/Components/Engine/ComponentContext.h"
#include "Orlune/Components/Engine/Facts/AgentActivity.h"
#include "Orlune/Components/Engine/Facts/EngineProbes.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

namespace {

const QString componentID = u"sleepWhenIdle"_s;

} // namespace

bool SleepWhenIdle::nothingWorks(bool networkBusy) const
{
    const AgentActivity &agents = m_context.agents;
    return agents.workingCount() + agents.waitingCount() < 1 && m_context.probes.remoteSessions() == 0 && !networkBusy
        && m_context.probes.currentJobIDs().isEmpty();
}

void SleepWhenIdle::tick(bool networkBusy)
{
    PowerEngine &power = m_context.power;
    const Date now = m_context.now();
    if (nothingWorks(networkBusy)) {
        if (power.isArmed() && power.lidClosed()) {
            if (!m_idleSince)
                m_idleSince = now;
            const Seconds wait = m_context.intSetting(u"sleepWhenIdle.minutes"_s, 15, 240) * 60s;
            if (now - *m_idleSince >= wait) {
                power.disarm(u"nothing was working"_s);
                m_mayRearm = true;
                m_idleSince.reset();
            }
        }
        m_hadActivity = false;
        return;
    }
    m_idleSince.reset();
    if (m_mayRearm && !m_hadActivity && !power.lidClosed()) {
        m_mayRearm = false;
        // The idle disarm overruled this owner too; only letting go lifts that, or it could arm again just once.
        if (!power.isAutomaticOwner(componentID))
            power.releaseAutomaticArm(componentID, u"Sleep When Idle let go"_s);
        power.requestAutomaticArm(componentID, u"new activity"_s, ArmSessionLifetime::oneClose);
    }
    m_hadActivity = true;
}

void SleepWhenIdle::teardown()
{
    m_idleSince.reset();
    m_mayRearm = false;
    m_hadActivity = false;
}

} // namespace orlune
