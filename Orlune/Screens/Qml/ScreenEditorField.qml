import QtQuick
import Orlune.Kit

// The editor's single-line text field, with its placeholder while empty.
PixelShape {
    id: root
    property string placeholder
    property alias text: input.text
    property alias input: input
    property alias font: input.font
    property real inset: 9
    signal edited(string text)
    signal submitted

    implicitHeight: input.implicitHeight + 2 * inset
    cut: 2
    fill: Theme.control
    border: Theme.stroke
    Accessible.role: Accessible.EditableText
    Accessible.name: placeholder

    TextInput {
        id: input
        x: root.inset
        width: parent.width - 2 * root.inset
        anchors.verticalCenter: parent.verticalCenter
        clip: true
        activeFocusOnTab: true
        font: PixelType.body(13)
        color: Theme.ink
        selectByMouse: true
        onTextEdited: root.edited(text)
        Keys.onReturnPressed: root.submitted()
        Keys.onEnterPressed: root.submitted()
        Text {
            visible: input.text.length === 0
            width: parent.width
            text: root.placeholder
            elide: Text.ElideRight
            font: input.font
            color: Theme.textTertiary
        }
    }
}
