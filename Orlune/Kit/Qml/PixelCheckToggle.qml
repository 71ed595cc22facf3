import QtQuick
import Orlune.Kit

// A toggle drawn as a chip that is gold while on; no check mark.
Item {
    id: root
    property string text
    property bool checked: false
    signal toggled

    implicitWidth: label.implicitWidth + 18
    implicitHeight: label.implicitHeight + 8
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checked: checked
    Accessible.onToggleAction: toggled()

    SpringMotion { id: lit; target: root.checked ? 1 : 0; reduceMotion: Appearance.reduceMotion }
    PixelShape {
        anchors.fill: parent
        cut: 2
        fill: Kit.mix(Theme.secondary, Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.35), lit.value)
        border: Kit.mix(Theme.stroke, Theme.gold, lit.value)
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        font: PixelType.body(11.5, PixelType.Medium)
        color: root.checked ? Theme.accentText : Theme.textSecondary
    }
    MouseArea { anchors.fill: parent; onClicked: root.toggled() }
}
