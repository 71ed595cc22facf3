import QtQuick
import Orlune.Kit

// A setting that is on or off: its title and a switch. A disabled row shows its state and changes nothing.
Item {
    id: root
    property string title
    property bool isOn: false
    property bool disabled: false
    signal toggled
    width: parent ? parent.width : 200
    height: 48
    Text {
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        font: PixelType.body(13, PixelType.Semibold)
        color: root.disabled ? Theme.textTertiary : Theme.ink
    }
    PixelSwitch {
        objectName: "switch"
        x: root.width - 14 - width
        anchors.verticalCenter: parent.verticalCenter
        isOn: root.isOn
        enabled: !root.disabled
        opacity: root.disabled ? 0.4 : 1
        Accessible.name: root.title
        onAction: if (!root.disabled) root.toggled()
    }
}
