#pragma once

namespace orlune {

class ScreenPaneModel;

/// Makes "Orlune.Screens" importable: the `Screens` singleton and the custom screen page.
void registerScreenQmlTypes(ScreenPaneModel &pane);

} // namespace orlune
