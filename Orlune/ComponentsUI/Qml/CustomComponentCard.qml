import QtQuick
import Orlune.Kit
import Orlune.Components

// A custom component in the catalogue: its drawn icon, name, tagline and switch. It has no page: the card itself
// opens nothing, and its actions are in the menu of a right-click (or a Control-click).
Item {
    id: root
    property var component: ({})
    readonly property bool hovered: area.containsMouse || switchHover.hovered
    readonly property bool on: component.on || false
    implicitHeight: Math.max(150, tagline.y + tagline.implicitHeight + 14)
    Accessible.role: Accessible.Button
    Accessible.name: component.name || ""

    SpringMotion { id: hover; target: root.hovered ? 1 : 0; reduceMotion: Appearance.reduceMotion }
    PixelShape {
        anchors.fill: parent
        cut: 4
        fill: Kit.mix(Theme.card, Theme.cardHover, hover.value)
        border: Kit.mix(Theme.stroke, Theme.hoverOutline, hover.value)
    }
    ComponentActivationStroke { anchors.fill: parent; isOn: root.on; cut: 4; color: Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.7) }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton || (mouse.modifiers & (Qt.ControlModifier | Qt.MetaModifier)))
                actions.openAt(area, Qt.point(mouse.x, mouse.y))
        }
    }
    CustomComponentSprite {
        x: 16; y: 16
        width: 64; height: 64
        lines: root.component.iconLines || []
        isOn: root.on
        isHovered: root.hovered
        dark: Theme.dark
    }
    PixelSwitch {
        objectName: "customSwitch"
        x: root.width - 16 - width
        y: 16
        isOn: root.on
        Accessible.name: "Enable " + (root.component.name || "")
        onAction: Custom.toggle(root.component.id)
        HoverHandler { id: switchHover }
    }
    Text {
        id: name
        x: 14
        y: Math.max(90, root.height - 14 - tagline.implicitHeight - 3 - height)
        width: root.width - 28
        text: root.component.name || ""
        textFormat: Text.PlainText
        font: PixelType.name(14.5)
        color: Theme.ink
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Text {
        id: tagline
        objectName: "customTagline"
        x: 14
        anchors.top: name.bottom; anchors.topMargin: 3
        width: root.width - 28
        text: root.component.tagline || ""
        textFormat: Text.PlainText
        font: PixelType.body(11.5)
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    PixelContextMenu {
        id: actions
        objectName: "customActions"
        actions: [{ text: "Edit with Your Agent" }, { text: Words.say("Reveal in Finder") }, { separator: true },
                  { text: "Remove", destructive: true }]
        onTriggered: index => {
            if (index === 0)
                Custom.copyEditPrompt(root.component.id)
            else if (index === 1)
                Custom.revealComponent(root.component.id)
            else if (index === 3)
                Custom.remove(root.component.id)
        }
    }
}
