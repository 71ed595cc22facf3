#pragma once

#include "Shared/Foundation/Time.h"

namespace orlune {

/// Which way a card morph runs: from the card to its detail page, or back.
enum class CardMorphDirection { opening, closing };

/// Where a card morph came to rest.
enum class CardMorphEndpoint { opened, closed };

/// The length of a morph drawn against a timeline rather than the spring: the geometry's tracks and the
/// offscreen frames use it.
struct CardMorphTiming {
    Seconds duration;

    static const CardMorphTiming opening;
    static const CardMorphTiming closing;

    static CardMorphTiming of(CardMorphDirection direction)
    {
        return direction == CardMorphDirection::closing ? closing : opening;
    }
};

inline constexpr CardMorphTiming CardMorphTiming::opening{Seconds(0.5)};
inline constexpr CardMorphTiming CardMorphTiming::closing{Seconds(0.36)};

} // namespace orlune
