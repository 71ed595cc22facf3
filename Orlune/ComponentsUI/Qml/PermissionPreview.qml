import QtQuick
import Orlune.Kit
import Orlune.Components

// The setup panel on its own, as it is previewed off screen.
Rectangle {
    color: Theme.window
    ComponentSetupContent { anchors.fill: parent }
}
