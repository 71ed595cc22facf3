import QtQuick
import QtQuick.Controls.Basic as Controls
import Orlune.Kit

// A menu of actions that opens where it is asked to, inside the window: `actions` is a list of {text, destructive},
// with {separator: true} between groups. Escape or a click outside closes it without acting.
Controls.Popup {
    id: root
    property var actions: []
    signal triggered(int index)

    function openAt(item, point) {
        const at = item.mapToItem(parent, point.x, point.y)
        x = at.x
        y = at.y
        open()
    }

    padding: 4
    // Kept inside the window, also when asked for near its edge.
    margins: 8
    focus: true
    background: PixelShape { cut: 2; fill: Theme.card; border: Theme.strokeHover }
    contentItem: Column {
        objectName: root.objectName
        Repeater {
            model: root.actions
            delegate: Item {
                required property var modelData
                required property int index
                objectName: modelData.separator ? "" : "menuAction-" + modelData.text
                width: Math.max(180, entry.implicitWidth + 20)
                height: modelData.separator ? 9 : entry.implicitHeight + 8
                Rectangle {
                    visible: !!parent.modelData.separator
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 1
                    color: Theme.stroke
                }
                Rectangle { anchors.fill: parent; visible: !parent.modelData.separator; color: area.containsMouse ? Theme.controlHover : "transparent" }
                Text {
                    id: entry
                    visible: !parent.modelData.separator
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: parent.modelData.text || ""
                    font: PixelType.body(13)
                    color: parent.modelData.destructive ? Qt.rgba(0.86, 0.2, 0.16, 1) : Theme.ink
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    enabled: !parent.modelData.separator
                    hoverEnabled: true
                    onClicked: { root.close(); root.triggered(parent.index) }
                }
            }
        }
    }
}
