#pragma once

#include "Shared/Foundation/Time.h"

#include <algorithm>
#include <cstdint>

namespace orlune {

/// The back-off between attempts to give back what a session held: 1, 2, 4 … s, at most a minute.
class PowerCleanupRetry {
public:
    Seconds nextDelay()
    {
        const Seconds delay = m_delay;
        m_delay = std::min(m_delay * 2, Seconds(60));
        return delay;
    }
    void reset() { m_delay = 1s; }

private:
    Seconds m_delay = 1s;
};

namespace PowerResourceRelease {

/// A release that failed keeps the id, so that the next attempt gives back the same thing.
constexpr std::uint32_t retainedID(std::uint32_t id, bool succeeded)
{
    return succeeded ? 0 : id;
}

} // namespace PowerResourceRelease

} // namespace orlune
