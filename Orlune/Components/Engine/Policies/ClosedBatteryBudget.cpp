#include "Orlune/Components/Engine/Policies/ClosedBatteryBudget.h"

#include <algorithm>

namespace orlune {

int ClosedBatteryBudget::sample(std::optional<int> percent, bool closed, bool armed, bool onBattery)
{
    if (!closed || !armed) {
        reset();
        return 0;
    }
    // Charging in between is not counted, either way.
    if (!onBattery || !percent) {
        m_previous.reset();
        return m_consumed;
    }
    if (m_previous)
        m_consumed += std::max(*m_previous - *percent, 0);
    m_previous = percent;
    return m_consumed;
}

} // namespace orlune
