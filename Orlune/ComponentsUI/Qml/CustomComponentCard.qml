import QtQuick
import Orlune.Kit
import Orlune.Components

// A custom component in the catalogue: its drawn icon, name, tagline, switch, and a menu of actions.
Item {
    id: root
    property var component: ({})
    readonly property bool hovered: area.containsMouse
    implicitHeight: Math.max(CardMetrics.cardMinHeight, tagline.y + tagline.implicitHeight + 20)
    Accessible.role: Accessible.Button
    Accessible.name: component.name || ""

    Rectangle {
        anchors.fill: parent
        radius: CardMetrics.radius
        color: root.hovered ? Theme.cardHover : Theme.card
        border.width: 1
        border.color: root.hovered ? Theme.hoverOutline : Theme.stroke
    }
    ComponentActivationStroke { anchors.fill: parent; isOn: root.component.on || false; radius: CardMetrics.radius; color: Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.7) }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: actions.open = !actions.open
    }
    CustomComponentSprite {
        x: CardMetrics.cardPadding; y: CardMetrics.cardIconTop
        width: CardMetrics.iconSize; height: CardMetrics.iconSize
        lines: root.component.iconLines || []
        isOn: root.component.on || false
        isHovered: root.hovered
        dark: Theme.dark
    }
    Text {
        id: name
        x: CardMetrics.cardPadding; y: CardMetrics.cardTitleTop
        width: root.width - 2 * CardMetrics.cardPadding
        text: root.component.name || ""
        font: PixelType.name(15)
        color: Theme.ink
        elide: Text.ElideRight
    }
    Text {
        id: tagline
        x: CardMetrics.cardPadding
        anchors.top: name.bottom; anchors.topMargin: 6
        width: root.width - 2 * CardMetrics.cardPadding
        text: root.component.tagline || ""
        font: PixelType.body(12.5)
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    PixelSwitch {
        objectName: "customSwitch"
        x: root.width - CardMetrics.cardPadding - width
        y: CardMetrics.cardSwitchTop
        isOn: root.component.on || false
        Accessible.name: "Enable " + (root.component.name || "")
        onAction: Custom.toggle(root.component.id)
    }
    Column {
        id: actions
        property bool open: false
        visible: open
        anchors { right: parent.right; bottom: parent.bottom; margins: 12 }
        spacing: 4
        PixelButton { text: "Edit with Your Agent"; onClicked: { actions.open = false; Custom.copyEditPrompt(root.component.id) } }
        PixelButton { text: "Reveal in Finder"; onClicked: { actions.open = false; Custom.revealComponent(root.component.id) } }
        PixelButton { text: "Remove"; onClicked: { actions.open = false; Custom.remove(root.component.id) } }
    }
}
