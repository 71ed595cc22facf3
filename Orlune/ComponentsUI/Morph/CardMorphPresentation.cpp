#include "Orlune/ComponentsUI/Morph/CardMorphPresentation.h"

#include <cmath>

namespace orlune {

bool CardMorphPresentation::isAnimating() const
{
    return std::abs(velocity) > velocityTolerance || std::abs(progress - target) > valueTolerance;
}

void CardMorphPresentation::settle()
{
    progress = target;
    velocity = 0;
}

std::optional<CardMorphEndpoint> CardMorphPresentation::advance(double dt)
{
    if (!(dt > 0) || !std::isfinite(dt))
        return std::nullopt;
    const bool wasMoving = isAnimating();
    const double omega = std::sqrt(target >= 0.5 ? openingStiffness : closingStiffness);
    const double offset = progress - target;
    const double g = velocity + offset * omega;
    const double decay = std::exp(-omega * dt);
    progress = target + decay * (offset + g * dt);
    velocity = decay * (velocity - omega * g * dt);
    // A spring that was already at rest never reports twice.
    if (!wasMoving || isAnimating())
        return std::nullopt;
    settle();
    return target >= 0.5 ? CardMorphEndpoint::opened : CardMorphEndpoint::closed;
}

} // namespace orlune
