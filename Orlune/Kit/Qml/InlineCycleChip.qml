import QtQuick
import Orlune.Kit

// An in-sentence chip that moves to the next of its `options` ({label, value}) on every click.
Item {
    id: root
    property var options: []
    property var selection
    signal selected(var value)
    readonly property int index: Kit.currentIndex(options, selection)

    implicitWidth: row.implicitWidth + 14
    implicitHeight: row.implicitHeight + 4
    baselineOffset: 2 + label.baselineOffset
    Accessible.role: Accessible.Button
    Accessible.name: label.text
    Accessible.description: qsTr("Cycles choices")
    Accessible.onPressAction: advance()

    function advance() {
        if (options.length > 0)
            selected(options[Kit.nextChoice(index, options.length)].value)
    }

    SpringMotion { id: hover; target: area.containsMouse ? 1 : 0; reduceMotion: Appearance.reduceMotion }
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Kit.mix(Theme.chip, Theme.chipHover, hover.value)
        border.width: 1
        border.color: Kit.mix(Theme.strokeHover, Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.55), hover.value)
    }
    Row {
        id: row
        x: 7
        y: 2
        spacing: 5
        Text {
            id: label
            text: root.options.length > 0 ? Kit.currentLabel(root.options, root.selection) : ""
            font: PixelType.body(12.5, PixelType.Semibold)
            color: Theme.ink
        }
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow.triangle.2.circlepath"
            width: 8
            height: 8
            color: Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, area.containsMouse ? 1 : 0.65)
        }
    }
    MouseArea { id: area; anchors.fill: parent; hoverEnabled: true; onClicked: root.advance() }
}
