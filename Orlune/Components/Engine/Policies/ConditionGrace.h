#pragma once

#include "Shared/Foundation/Time.h"

#include <optional>

namespace orlune {

/// Stays true for a while after its condition has turned false.
class ConditionGrace {
public:
    /// An ineligible call forgets the condition altogether.
    bool active(bool condition, Date now, Seconds grace, bool eligible);
    void reset() { m_lastTrue.reset(); }

private:
    std::optional<Date> m_lastTrue;
};

} // namespace orlune
