import QtQuick
import Orlune.Kit

// A plain button that is only a symbol, such as the editor's "xmark" and "trash".
Item {
    id: root
    property string symbol
    signal clicked

    implicitWidth: 22
    implicitHeight: 22
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.onPressAction: root.clicked()
    Keys.onSpacePressed: root.clicked()

    Symbol {
        anchors.centerIn: parent
        width: 9
        height: 9
        name: root.symbol
        color: area.containsMouse || root.activeFocus ? Theme.textSecondary : Theme.textTertiary
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }
}
