#include "Orlune/Power/Policies/CloseGesturePolicy.h"

#include <algorithm>
#include <cmath>

namespace orlune {

double CloseGesturePolicy::closedFraction(double angle)
{
    if (!std::isfinite(angle))
        return 0;
    return std::clamp((180.0 - angle) / 180.0, 0.0, 1.0);
}

double CloseGesturePolicy::progress(double shaped) const
{
    if (!engaged || !std::isfinite(shaped))
        return 0;
    return std::clamp((shaped - startProgress) / std::max(1.0 - startProgress, progressFloor), 0.0, 1.0);
}

CloseGestureDecision CloseGesturePolicy::push(const CloseGestureSample &sample)
{
    const double a = sample.angle;
    const double t = sample.timestamp;
    if (!std::isfinite(a) || !std::isfinite(t) || !std::isfinite(sample.shaped))
        return {};
    if (lastTimestamp && t <= *lastTimestamp)
        return {};

    if (sample.gestureActive) {
        const bool wasEngaged = engaged;
        *this = {};
        lastTimestamp = t;
        return {wasEngaged ? CloseGestureDecision::Kind::cancelled : CloseGestureDecision::Kind::none};
    }

    if (lastTimestamp) {
        const double gap = t - *lastTimestamp;
        if (gap > maximumSampleGap) {
            lastTimestamp = t;
            if (!engaged) {
                baseline = a;
                baselineTimestamp = t;
            }
            return {};
        }
        if (gap < minimumSampleGap)
            return {};
    }

    lastTimestamp = t;
    return engaged ? followEngaged(sample) : watchForEngagement(sample);
}

CloseGestureDecision CloseGesturePolicy::followEngaged(const CloseGestureSample &sample)
{
    const double a = sample.angle;
    bool isVoid = sample.retracted;
    if (!mostClosed || a < *mostClosed) {
        mostClosed = a;
        reverseTravel = 0;
    } else {
        reverseTravel = a - *mostClosed;
        isVoid = isVoid || (reverseTravel >= reverseCancelTravel && !sample.optionHeld);
    }
    if (!isVoid)
        return CloseGestureDecision::armed(progress(sample.shaped));
    engaged = false;
    startProgress = 0;
    mostClosed.reset();
    reverseTravel = 0;
    baseline = a;
    baselineTimestamp = sample.timestamp;
    return {CloseGestureDecision::Kind::voided};
}

CloseGestureDecision CloseGesturePolicy::watchForEngagement(const CloseGestureSample &sample)
{
    const double a = sample.angle;
    const double t = sample.timestamp;
    if (!sample.watching || sample.optionHeld) {
        baseline.reset();
        baselineTimestamp.reset();
        return {};
    }
    const bool followsUpward = !baseline || a >= *baseline;
    const bool windowPassed = baselineTimestamp && t - *baselineTimestamp > maximumTravelWindow;
    if (followsUpward || windowPassed) {
        baseline = a;
        baselineTimestamp = t;
        return {};
    }
    if (*baseline - a < engageTravel)
        return {};
    engaged = true;
    startProgress = sample.shaped;
    mostClosed = a;
    reverseTravel = 0;
    return CloseGestureDecision::armed(0);
}

} // namespace orlune
