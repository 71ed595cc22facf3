#include "Orlune/Components/Engine/Components/BatteryBudget.h"

#include "Orlune/Components/Engine/ComponentContext.h"
#include "Orlune/Components/Engine/Components/HoldComponents.h"
#include "Orlune/Power/Engine/PowerEngine.h"
#include "Shared/Foundation/Text.h"

#include <limits>

namespace orlune {

void BatteryBudget::tick(const EngineEnvironment &environment)
{
    if (!m_context.isEnabled(u"batteryBudget"_s))
        return;
    PowerEngine &power = m_context.power;
    const int used = m_budget.sample(power.batteryPercent(), environment.lidClosed, power.isArmed(), power.onBattery());
    const int budget = m_context.intSetting(u"batteryBudget.percent"_s, 15, std::numeric_limits<int>::max());
    if (used < budget)
        return;
    power.disarm(u"the battery budget ran out"_s);
    m_context.notify(u"Battery Budget"_s,
                     u"The closed session used its "_s + QString::number(budget) + u" percent. Your Mac can sleep."_s,
                     true);
}

} // namespace orlune
