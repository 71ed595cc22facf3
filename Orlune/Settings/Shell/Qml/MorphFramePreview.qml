import QtQuick
import Orlune.Kit
import Orlune.Components
import Orlune.Settings

// One still of a card opening into its detail page, over the real settings: the catalogue, the black laid over
// it at the timed dim, and the morphing card, switched on.
Item {
    id: root
    required property string componentID
    required property real progress
    required property real scrim
    required property rect source
    required property rect destination

    SettingsView { anchors.fill: parent }
    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: root.scrim
    }
    CardMorphOverlay {
        anchors.fill: parent
        component: Settings.definition(root.componentID)
        isOn: true
        source: root.source
        destination: root.destination
        progress: root.progress
        dimsCatalog: false
    }
}
