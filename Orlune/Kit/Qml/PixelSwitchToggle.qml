import QtQuick
import Orlune.Kit

// A settings row: its label and a pixel switch at the trailing end, either of which asks for the other state.
Item {
    id: root
    property string text
    property bool isOn: false
    signal action

    implicitWidth: label.implicitWidth + 18 + toggle.implicitWidth
    implicitHeight: Math.max(label.implicitHeight, toggle.implicitHeight)

    Text {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, root.width - toggle.width - 18)
        elide: Text.ElideRight
        text: root.text
        font: PixelType.body(12.5, PixelType.Medium)
        color: Theme.ink
        MouseArea { anchors.fill: parent; onClicked: root.action() }
    }
    PixelSwitch {
        id: toggle
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        isOn: root.isOn
        Accessible.name: root.text
        onAction: root.action()
    }
}
