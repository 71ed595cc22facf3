#include "Orlune/Power/Policies/HomeServerRearmBudget.h"

#include <algorithm>

namespace orlune {

HomeServerRearmBudget::HomeServerRearmBudget(std::vector<Date> rearms) : m_rearms(std::move(rearms))
{
    std::ranges::stable_sort(m_rearms);
}

bool HomeServerRearmBudget::canRearm(Date now) const
{
    return std::ranges::count_if(m_rearms, [&](Date rearm) { return rearm >= now - window; }) < maximumPerHour;
}

bool HomeServerRearmBudget::recordRearm(Date now)
{
    std::erase_if(m_rearms, [&](Date rearm) { return rearm < now - window; });
    if (m_rearms.size() >= size_t(maximumPerHour))
        return false;
    m_rearms.push_back(now);
    return true;
}

} // namespace orlune
