import QtQuick
import Orlune.Kit
import Orlune.Components

// The All and On filter chips with their counts.
Item {
    id: root
    property int allCount: 0
    property int onCount: 0
    implicitWidth: row.implicitWidth + 6
    implicitHeight: 34

    function counted(n) { return n < 10 ? "0" + n : "" + n }

    PixelShape { anchors.fill: parent; cut: 3; fill: Theme.secondary; border: Theme.stroke }
    Row {
        id: row
        x: 3; y: 3
        spacing: 2
        Repeater {
            model: [{ title: "All", on: false }, { title: "On", on: true }]
            delegate: Item {
                id: chip
                required property var modelData
                readonly property bool selected: Settings.showOnOnly === modelData.on
                readonly property int count: modelData.on ? root.onCount : root.allCount
                objectName: "chip" + modelData.title
                width: label.implicitWidth + 24
                height: 28
                Accessible.role: Accessible.Button
                Accessible.name: (modelData.on ? "On components, " : "All components, ") + count
                Accessible.selected: selected
                PixelShape {
                    anchors.fill: parent
                    visible: chip.selected
                    cut: 2
                    fill: Theme.chipHover
                    border: Theme.stroke
                }
                Row {
                    id: label
                    anchors.centerIn: parent
                    spacing: 6
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: chip.modelData.title
                        font: PixelType.body(13, PixelType.Medium)
                        color: chip.selected ? Theme.ink : Theme.textSecondary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.counted(chip.count)
                        font: PixelType.mono(10.5, PixelType.Medium)
                        color: chip.selected ? Theme.textSecondary : Theme.textTertiary
                    }
                }
                MouseArea { anchors.fill: parent; onClicked: Settings.showOnOnly = chip.modelData.on }
            }
        }
    }
}
