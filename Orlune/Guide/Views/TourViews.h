#pragma once

#include "Orlune/Guide/Views/HighlightTourLayoutProbe.h"
#include "Orlune/Guide/Views/TourPresenter.h"

namespace orlune {

class GuideCoordinator;
class HighlightTourNavigation;

/// What the tour's overlay, coach and practice value bind to beside the tour's state.
struct TourViews {
    TourViews(GuideCoordinator &guide, HighlightTourNavigation &navigation);

    /// Adds the overlay, the coach, the practice value and their helpers to "Orlune.Guide".
    void registerQmlTypes();

    TourPresenter presenter;
    HighlightTourLayoutProbe probe;
};

} // namespace orlune
