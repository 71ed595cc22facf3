#pragma once

#include "Shared/Foundation/Time.h"

#include <vector>

namespace orlune {

/// At most five automatic Home Server arms in any hour, so that a Mac that keeps refusing is left alone.
class HomeServerRearmBudget {
public:
    static constexpr int maximumPerHour = 5;
    static constexpr Seconds window{3600};

    HomeServerRearmBudget() = default;
    /// Oldest first, whatever the order given.
    explicit HomeServerRearmBudget(std::vector<Date> rearms);

    const std::vector<Date> &rearms() const { return m_rearms; }

    bool canRearm(Date now) const;
    /// Forgets what is older than the window; false, recording nothing, when the budget is spent.
    bool recordRearm(Date now);

private:
    std::vector<Date> m_rearms;
};

} // namespace orlune
