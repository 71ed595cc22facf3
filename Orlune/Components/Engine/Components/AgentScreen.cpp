#include "Orlune/Components/Engine/Components/AgentScreen.h"

#include "Orlune/Components/Engine/ComponentContext.h"
#include "Orlune/Components/Engine/Facts/AgentActivity.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Orlune/Support/Diagnostics.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

AgentScreen::AgentScreen(const ComponentContext &context)
    : m_context(context)
    , m_assertion(context.assertions, platform::PowerAssertions::Kind::preventUserIdleDisplaySleep,
                  u"Orlune: keeping the screen usable for agents"_s)
{
}

void AgentScreen::tick()
{
    const Date now = m_context.now();
    const Seconds grace = m_context.intSetting(u"agentScreen.minutes"_s, 2, 60) * 60s;
    if (m_context.power.isArmed() && m_context.agents.needsDisplay(now, grace)) {
        if (!m_assertion.isHeld() && !m_assertion.acquire())
            Diagnostics::log(u"agent screen: display assertion held"_s);
        m_idleSince.reset();
        return;
    }
    if (!m_assertion.isHeld())
        return;
    if (!m_idleSince)
        m_idleSince = now;
    if (now - *m_idleSince >= 10s)
        m_assertion.release();
}

void AgentScreen::teardown()
{
    m_assertion.release();
    m_idleSince.reset();
}

} // namespace orlune
