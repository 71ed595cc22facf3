import QtQuick
import Orlune.Kit
import Orlune.Components

// The card on its way into the detail header, or back: one surface that moves and grows from the card's frame to
// the header's, with the sprite, name, tagline and switch sliding to their places. It holds no state; everything
// follows `progress`. It covers the whole canvas and takes every click there, so nothing under it reacts.
Item {
    id: root
    property var component: ({})
    property bool isOn: false
    property rect source
    property rect destination
    property bool closing: false
    property real progress: 0
    property bool dimsCatalog: true
    property bool paneActive: true

    Accessible.ignored: true

    CardMorphOverlayLayout {
        id: layout
        source: root.source
        destination: root.destination
        progress: root.progress
        dimsCatalog: root.dimsCatalog
    }
    readonly property color accent: Theme.accent(root.component.category || "")

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel => wheel.accepted = true
    }
    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: layout.dim
        visible: layout.dim > 0
    }
    Item {
        id: surface
        x: layout.surface.x
        y: layout.surface.y
        width: layout.surface.width
        height: layout.surface.height
        clip: true

        Rectangle {
            anchors.fill: parent
            radius: layout.cornerRadius
            color: Theme.card
            border.width: 1
            border.color: root.isOn ? Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.55) : Theme.stroke
        }
        Text {
            x: layout.name.x
            y: layout.name.y
            width: layout.textWidth
            text: root.component.name || ""
            font: PixelType.name(layout.nameFontSize)
            color: Theme.ink
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            x: layout.tagline.x
            y: layout.tagline.y
            width: layout.textWidth
            text: root.component.tagline || ""
            font: PixelType.body(12.5)
            color: Theme.textSecondary
            lineHeight: 1.15
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        ComponentSprite {
            x: layout.sprite.x
            y: layout.sprite.y
            width: CardMetrics.iconSize
            height: CardMetrics.iconSize
            componentId: root.component.id || ""
            isOn: root.isOn
            paneActive: root.paneActive
            dark: Theme.dark
            reduceMotion: Appearance.reduceMotion
        }
        // Drawn only: its action is empty and the overlay's own area takes the click.
        PixelSwitch {
            objectName: "morphSwitch"
            x: layout.toggle.x
            y: layout.toggle.y
            isOn: root.isOn
            enabled: false
            activeFocusOnTab: false
        }
    }
}
