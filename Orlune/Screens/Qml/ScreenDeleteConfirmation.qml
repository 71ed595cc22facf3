import QtQuick
import Orlune.Kit

// "Delete this screen?", over the view that asks it: Cancel changes nothing, Delete confirms.
Rectangle {
    id: root
    property string message
    signal confirmed
    signal cancelled

    color: Qt.rgba(0, 0, 0, 0.4)
    Keys.onEscapePressed: root.cancelled()
    onVisibleChanged: if (visible) forceActiveFocus()
    MouseArea { anchors.fill: parent }
    PixelPanel {
        anchors.centerIn: parent
        width: 360
        height: column.implicitHeight + 36
        fill: Theme.window
        border: Theme.strokeHover
        cut: 4
        Column {
            id: column
            x: 18
            y: 18
            width: parent.width - 36
            spacing: 10
            Text { text: "Delete this screen?"; font: PixelType.name(15); color: Theme.ink }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: root.message
                font: PixelType.body(12)
                color: Theme.textSecondary
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                PixelButton { objectName: "cancelDelete"; text: "Cancel"; onClicked: root.cancelled() }
                PixelButton { objectName: "confirmDelete"; text: "Delete"; prominent: true; onClicked: root.confirmed() }
            }
        }
    }
}
