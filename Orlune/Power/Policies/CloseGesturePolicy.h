#pragma once

#include <optional>

namespace orlune {

/// One hinge reading, as the close gesture sees it. Times are seconds of uptime.
struct CloseGestureSample {
    double angle = 180; ///< degrees; 0 is closed
    double timestamp = 0;
    double shaped = 0; ///< how far closed, from 0 to 1
    bool optionHeld = false; ///< neither engages nor voids by reversing
    bool watching = false; ///< may engage
    bool gestureActive = false; ///< starts over, cancelling an engaged gesture
    bool retracted = false; ///< voids an engaged gesture at once
};

struct CloseGestureDecision {
    enum class Kind { armed, none, voided, cancelled };

    static CloseGestureDecision armed(double progress) { return {Kind::armed, progress}; }

    Kind kind = Kind::none;
    /// How far the lid has closed since the gesture engaged, from 0 to 1.
    double progress = 0;

    bool operator==(const CloseGestureDecision &) const = default;
};

/// Tilting the open lid down by 20 degrees within 1.5 s engages the gesture; raising it again by 15 degrees from its
/// lowest point voids it. Samples must keep coming at least every 0.25 s.
struct CloseGesturePolicy {
    static constexpr double engageTravel = 20.0;
    static constexpr double reverseCancelTravel = 15.0;
    static constexpr double minimumSampleGap = 0.005;
    static constexpr double maximumSampleGap = 0.25;
    static constexpr double maximumTravelWindow = 1.5;
    static constexpr double progressFloor = 0.001;

    static double closedFraction(double angle);

    double progress(double shaped) const;
    CloseGestureDecision push(const CloseGestureSample &sample);
    CloseGestureDecision followEngaged(const CloseGestureSample &sample);
    CloseGestureDecision watchForEngagement(const CloseGestureSample &sample);
    void reset() { *this = {}; }

    bool engaged = false;
    std::optional<double> baseline;
    double startProgress = 0;
    std::optional<double> mostClosed;
    double reverseTravel = 0;
    std::optional<double> baselineTimestamp;
    std::optional<double> lastTimestamp;
};

/// When the close chime starts: as the lid passes 30 degrees on its way down, before the lid switch reports it.
namespace CloseChimePolicy {

constexpr double nearCloseAngle = 30.0;
constexpr double reopenAngle = 45.0;

constexpr bool isClearlyOpen(double angle)
{
    return angle >= reopenAngle;
}

constexpr bool crossedNearClose(double previous, double current, bool lidClosed)
{
    return previous > nearCloseAngle && current <= nearCloseAngle && !lidClosed;
}

constexpr bool isEligible(bool armed, bool componentEnabled, bool lidClosed)
{
    return armed && componentEnabled && lidClosed;
}

} // namespace CloseChimePolicy

} // namespace orlune
