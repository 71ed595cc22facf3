#pragma once

namespace orlune {

class GuideCoordinator;
class HighlightTourNavigation;
class TourTargets;

/// Makes "Orlune.Guide" importable: the singletons Guide, TourNavigation and TourTargets, and the attached
/// property TourTarget.name that registers an item as a tour target.
void registerGuideQmlTypes(GuideCoordinator &guide, HighlightTourNavigation &navigation, TourTargets &targets);

} // namespace orlune
