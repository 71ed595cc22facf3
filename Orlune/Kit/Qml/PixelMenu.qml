import QtQuick
import QtQuick.Controls.Basic as Controls
import Orlune.Kit

// A titled pop-up menu over labelled values: `options` is a list of {label, value}.
Item {
    id: root
    property string title
    property var options: []
    property var selection
    signal selected(var value)

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        width: root.width
        spacing: 10
        Text {
            id: titleText
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            font: PixelType.body(13, PixelType.Medium)
            color: Theme.ink
        }
        Item { width: Math.max(8, root.width - titleText.width - button.width - 20); height: 1 }
        Item {
            id: button
            implicitWidth: current.implicitWidth + chevron.width + 6 + 18
            implicitHeight: current.implicitHeight + 8
            width: implicitWidth
            height: implicitHeight
            Accessible.role: Accessible.ComboBox
            Accessible.name: root.title
            Accessible.description: current.text
            PixelShape { anchors.fill: parent; cut: 2; fill: Theme.chipHover; border: Theme.strokeHover }
            Row {
                anchors.centerIn: parent
                spacing: 6
                Text {
                    id: current
                    anchors.verticalCenter: parent.verticalCenter
                    text: Kit.currentLabel(root.options, root.selection)
                    font: PixelType.body(13, PixelType.Semibold)
                    color: Theme.ink
                }
                Symbol { id: chevron; anchors.verticalCenter: parent.verticalCenter; name: "chevron.down"; color: Theme.ink; width: 9; height: 9 }
            }
            MouseArea { anchors.fill: parent; onClicked: popup.open() }
            Controls.Popup {
                id: popup
                y: parent.height + 2
                padding: 4
                background: PixelShape { cut: 2; fill: Theme.card; border: Theme.strokeHover }
                contentItem: Column {
                    Repeater {
                        model: root.options
                        delegate: Item {
                            required property var modelData
                            width: Math.max(button.width, entry.implicitWidth + 16)
                            height: entry.implicitHeight + 6
                            Rectangle { anchors.fill: parent; color: entryArea.containsMouse ? Theme.controlHover : "transparent" }
                            Text { id: entry; x: 8; anchors.verticalCenter: parent.verticalCenter; text: modelData.label; font: PixelType.body(13); color: Theme.ink }
                            MouseArea {
                                id: entryArea
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: { root.selected(modelData.value); popup.close() }
                            }
                        }
                    }
                }
            }
        }
    }
}
