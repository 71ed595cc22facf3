#pragma once

#include "Shared/Foundation/Time.h"

#include <optional>

namespace orlune {

/// Whether the hinge sensor's reports still flow, and when it may be started again.
struct LidAngleSensorHealth {
    Seconds freshness = 2s;
    Seconds restartInterval = 10s;
    std::optional<Uptime> lastSample;
    std::optional<Uptime> lastAttempt;

    bool isFresh(Uptime now) const { return lastSample && now - *lastSample <= freshness; }
    bool shouldRestart(Uptime now) const { return !lastAttempt || now - *lastAttempt >= restartInterval; }
    void beginAttempt(Uptime now)
    {
        lastAttempt = now;
        lastSample.reset();
    }
    void recordSample(Uptime now) { lastSample = now; }
    void reset()
    {
        lastSample.reset();
        lastAttempt.reset();
    }
};

} // namespace orlune
