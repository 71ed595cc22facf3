#pragma once

#include "Shared/Foundation/Time.h"

#include <optional>

namespace orlune {

/// The interface's few springs, so a hover reacts at one speed everywhere and a pane change at another.
namespace AppMotion {

enum class Preset { feedback, control, navigation, layout, sheet };

struct SpringParameters {
    /// Seconds for one undamped oscillation.
    double response;
    double dampingFraction;
    bool operator==(const SpringParameters &) const = default;
};

SpringParameters parameters(Preset preset);
/// Nothing under Reduce Motion: the change then applies at once.
std::optional<SpringParameters> animation(Preset preset, bool reduceMotion);

constexpr Seconds submenuDuration{0.2};
constexpr Seconds pixelRevealDuration{0.24};
/// A frame later than this after the previous one settles all motion instead of jumping across the gap.
constexpr Seconds longFrameCutoff{0.8};

inline bool isLongFrameGap(Seconds gap)
{
    return gap > longFrameCutoff;
}

} // namespace AppMotion

/// A damped spring in closed form. Retargeting keeps its position and velocity, so a reversed gesture bends
/// the motion instead of restarting it.
class Spring {
public:
    Spring(AppMotion::SpringParameters parameters, double value = 0);

    double value() const { return m_value; }
    double velocity() const { return m_velocity; }
    double target() const { return m_target; }
    AppMotion::SpringParameters parameters() const { return m_parameters; }

    void setTarget(double target) { m_target = target; }
    /// Jumps to the value and rests there.
    void settle(double value);
    void settle() { settle(m_target); }
    void advance(Seconds elapsed);
    /// Close enough to its target, and slow enough, that another frame would show no change.
    bool isSettled() const;

private:
    AppMotion::SpringParameters m_parameters;
    double m_value;
    double m_velocity = 0;
    double m_target;
};

} // namespace orlune
