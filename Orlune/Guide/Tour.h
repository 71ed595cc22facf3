#pragma once

#include "Orlune/Guide/GuideCoordinator.h"
#include "Orlune/Guide/HighlightTourNavigation.h"
#include "Orlune/Guide/TourTargets.h"

namespace orlune {

class SettingsModel;
class UserDefaults;

/// The guided tour's parts, made once and connected: its state and saved record, the navigation that brings each
/// step on screen, and the registry of the controls it points at.
struct Tour {
    Tour(UserDefaults &defaults, SettingsModel &settings);

    GuideCoordinator coordinator;
    TourTargets targets;
    HighlightTourNavigation navigation;
};

} // namespace orlune
