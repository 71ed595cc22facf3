#include "Orlune/Guide/Tour.h"

namespace orlune {

Tour::Tour(UserDefaults &defaults, SettingsModel &settings) : coordinator(defaults), navigation(coordinator, settings)
{
    navigation.install();
}

} // namespace orlune
