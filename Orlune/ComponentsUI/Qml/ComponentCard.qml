import QtQuick
import Orlune.Kit
import Orlune.Components

// One built-in component in the catalogue: sprite, name, tagline and its switch. The switch toggles; a click
// anywhere else opens the detail page.
Item {
    id: root
    property var component: ({})
    property bool isOn: false
    property bool paneActive: true
    readonly property bool hovered: area.containsMouse || toggle.hovered
    signal toggled
    signal opened

    implicitHeight: Math.max(CardMetrics.cardMinHeight, tagline.y + tagline.implicitHeight + 16)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: component.name || ""
    Keys.onSpacePressed: opened()
    Keys.onReturnPressed: opened()

    SpringMotion { id: hoverMotion; target: root.hovered ? 1 : 0; reduceMotion: Appearance.reduceMotion }
    // While pressed, the card brightens a little and keeps its size.
    SpringMotion { id: pressMotion; target: area.pressed ? 1 : 0; reduceMotion: Appearance.reduceMotion }

    Rectangle {
        anchors.fill: parent
        radius: CardMetrics.radius
        color: Kit.mix(Theme.card, Theme.cardHover, hoverMotion.value)
        border.width: 1
        border.color: Kit.mix(Theme.stroke, Theme.hoverOutline, hoverMotion.value)
    }
    ComponentActivationStroke {
        anchors.fill: parent
        isOn: root.isOn
        radius: CardMetrics.radius
        color: Qt.rgba(Theme.accent(root.component.category || "").r, Theme.accent(root.component.category || "").g,
                       Theme.accent(root.component.category || "").b, 0.7)
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.opened()
    }
    ComponentSprite {
        x: CardMetrics.cardPadding
        y: CardMetrics.cardIconTop
        width: CardMetrics.iconSize
        height: CardMetrics.iconSize
        componentId: root.component.id || ""
        isOn: root.isOn
        isHovered: root.hovered
        paneActive: root.paneActive
        dark: Theme.dark
        reduceMotion: Appearance.reduceMotion
    }
    Text {
        id: name
        x: CardMetrics.cardPadding
        y: CardMetrics.cardTitleTop
        width: root.width - 2 * CardMetrics.cardPadding
        text: root.component.name || ""
        font: PixelType.name(15)
        color: Theme.ink
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Text {
        id: tagline
        x: CardMetrics.cardPadding
        // Its line starts 23 points below the name's, where the card's morph into its page takes it from.
        y: name.y + 23
        width: root.width - 2 * CardMetrics.cardPadding
        text: root.component.tagline || ""
        font: PixelType.body(12.5)
        color: Theme.textSecondary
        lineHeight: 1.15
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    Rectangle {
        objectName: "cardPressed"
        anchors.fill: parent
        radius: CardMetrics.radius
        color: Qt.rgba(1, 1, 1, 0.025 * pressMotion.value)
    }
    PixelSwitch {
        id: toggle
        objectName: "cardSwitch"
        readonly property bool hovered: switchHover.hovered
        x: root.width - CardMetrics.cardPadding - width
        y: CardMetrics.cardSwitchTop
        isOn: root.isOn
        Accessible.name: "Enable " + (root.component.name || "")
        onAction: root.toggled()
        HoverHandler { id: switchHover }
    }
    // Keyboard focus: four corner marks, arms of 8 points centred on the card's edge grown by 3, drawn 1.5 wide
    // with square caps.
    Repeater {
        model: 4
        delegate: Item {
            required property int index
            readonly property bool atRight: index % 2 === 1
            readonly property bool atBottom: index >= 2
            x: atRight ? root.width + 3.75 - width : -3.75
            y: atBottom ? root.height + 3.75 - height : -3.75
            width: 9.5
            height: 9.5
            visible: root.activeFocus
            Rectangle { x: 0; y: parent.atBottom ? 8 : 0; width: 9.5; height: 1.5; color: Theme.textSecondary }
            Rectangle { x: parent.atRight ? 8 : 0; y: 0; width: 1.5; height: 9.5; color: Theme.textSecondary }
        }
    }
}
