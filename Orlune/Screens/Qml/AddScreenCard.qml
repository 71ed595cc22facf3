import QtQuick
import Orlune.Kit

// The catalogue's invitation to add a custom screen. It knows nothing of screens: its host gives the action and
// disables it while no other screen can be made.
Item {
    id: root
    signal action
    readonly property bool hover: area.containsMouse && enabled
    implicitHeight: Math.max(150, column.implicitHeight)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: "Add a screen"
    Accessible.onPressAction: if (enabled) action()
    Keys.onSpacePressed: action()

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
                objectName: "plusTile"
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
            text: "Add a screen"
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
            text: "Describe a page to your agent. It builds the tab for you."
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
}
