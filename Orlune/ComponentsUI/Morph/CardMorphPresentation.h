#pragma once

#include "Orlune/ComponentsUI/Morph/CardMorphTiming.h"

#include <optional>

namespace orlune {

/// The spring that carries a card into its detail page (progress 1) and back (progress 0). It is critically damped
/// and stepped in closed form, so a step of any length lands where the motion would be after that time, and
/// retargeting keeps position and speed: a morph turned round bends back instead of jumping.
struct CardMorphPresentation {
    static constexpr double openingStiffness = 196;
    static constexpr double closingStiffness = 320;
    static constexpr double valueTolerance = 0.001;
    static constexpr double velocityTolerance = 0.02;

    double progress = 0;
    /// Progress per second.
    double velocity = 0;
    double target = 0;

    bool operator==(const CardMorphPresentation &) const = default;

    bool isAnimating() const;
    void open() { target = 1; }
    void close() { target = 0; }
    void settle();
    /// Reports the end point only on the step at which the spring comes to rest. An interval that is not positive
    /// and finite changes nothing.
    std::optional<CardMorphEndpoint> advance(double dt);
};

} // namespace orlune
