#include "Orlune/Components/Engine/Components/BagCheck.h"

#include "Orlune/Components/Engine/ComponentContext.h"
#include "Orlune/Components/Engine/Components/HoldComponents.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Shared/Foundation/Text.h"

namespace orlune {

void BagCheck::tick(const EngineEnvironment &environment)
{
    if (!m_context.isEnabled(u"bagCheck"_s))
        return;
    if (!environment.lidClosed || m_context.power.isArmed()) {
        m_timer.reset();
        return;
    }
    if (!m_notified && !m_timer)
        m_timer = m_context.clock.after(60s, [this] { warnIfStillInTheBag(); });
}

void BagCheck::warnIfStillInTheBag()
{
    const Timer done = std::move(m_timer);
    const PowerEngine &power = m_context.power;
    if (!power.lidClosed() || power.isArmed())
        return;
    m_notified = true;
    m_context.notify(
        u"Bag Check"_s,
        u"Your Mac is awake with the lid closed and Orlune is off. If it is in a bag, it will not sleep."_s, true);
}

void BagCheck::teardown()
{
    m_timer.reset();
    m_notified = false;
}

} // namespace orlune
