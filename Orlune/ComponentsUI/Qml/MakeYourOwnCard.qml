import QtQuick
import Orlune.Kit

// The dashed card at the end of the custom components that opens the sheet with the prompt for a new one.
Item {
    id: root
    signal action
    readonly property bool hover: area.containsMouse
    implicitHeight: Math.max(150, column.implicitHeight)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: "Make your own component"
    Accessible.onPressAction: action()
    Keys.onSpacePressed: action()
    Keys.onReturnPressed: action()

    SpringMotion { id: motion; target: root.hover ? 1 : 0; reduceMotion: Appearance.reduceMotion }

    PixelShape {
        anchors.fill: parent
        cut: 4
        fill: Kit.mix(Qt.rgba(Theme.card.r, Theme.card.g, Theme.card.b, 0.6), Theme.cardHover, motion.value)
        border: Kit.mix(Theme.strokeHover, Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.9), motion.value)
        dash: 3
    }
    Column {
        id: column
        anchors.fill: parent
        Item {
            width: parent.width
            height: 70
            PixelShape {
                x: 14
                y: 14
                width: 56
                height: 56
                cut: 4
                borderWidth: 0
                fill: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.05 + 0.04 * motion.value)
                Symbol {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    name: "plus"
                    color: Kit.mix(Theme.textTertiary, Theme.gold, motion.value)
                }
            }
        }
        Item { width: 1; height: Math.max(10, root.height - 70 - title.height - line.height) }
        Text {
            id: title
            x: 14
            width: parent.width - 28
            text: "Make your own component"
            elide: Text.ElideRight
            maximumLineCount: 1
            font: PixelType.name(14.5)
            color: Theme.ink
        }
        Text {
            id: line
            x: 14
            width: parent.width - 28
            topPadding: 3
            bottomPadding: 14
            text: "Describe a component and an AI coding agent builds it."
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font: PixelType.body(11.5)
            color: Theme.textSecondary
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.action()
    }
    // Keyboard focus: four corner marks just outside the card, as on the other cards.
    Repeater {
        model: 4
        delegate: Item {
            required property int index
            readonly property bool atRight: index % 2 === 1
            readonly property bool atBottom: index >= 2
            x: atRight ? root.width + 3 - 8 : -3
            y: atBottom ? root.height + 3 - 8 : -3
            width: 8
            height: 8
            visible: root.activeFocus
            Rectangle { x: 0; y: parent.atBottom ? 6.5 : 0; width: 8; height: 1.5; color: Theme.textSecondary }
            Rectangle { x: parent.atRight ? 6.5 : 0; y: 0; width: 1.5; height: 8; color: Theme.textSecondary }
        }
    }
}
