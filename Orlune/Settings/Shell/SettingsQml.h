#pragma once

#include <QUrl>

namespace orlune {

class GeneralActions;

/// Makes the settings shell and its panes importable as "Orlune.Settings". The catalogue's module must be
/// registered too.
void registerSettingsQmlTypes(GeneralActions &general);

/// The root view of the settings, as the panel and the renderers load it.
QUrl settingsViewUrl();
/// The settings as the developer's guide preview draws them, with the tour over them.
QUrl guideDestinationViewUrl();

} // namespace orlune
