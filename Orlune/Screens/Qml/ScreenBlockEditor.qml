import QtQuick
import Orlune.Kit

// One block of the draft in the screen editor: its caption and remove button, then a note to write, the status
// line, or the component switches it lists with the menu that adds one.
PixelShape {
    id: root
    required property QtObject sheet
    required property int sectionIndex
    required property int blockIndex
    required property var block
    signal submitted

    implicitHeight: column.implicitHeight + 18
    cut: 2
    fill: Theme.control
    borderWidth: 0

    Column {
        id: column
        x: 9
        y: 9
        width: parent.width - 18
        spacing: 8

        Item {
            width: parent.width
            height: 22
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.block.caption
                font: PixelType.label(9)
                color: Theme.textTertiary
            }
            ScreenIconButton {
                objectName: "removeBlock"
                anchors.right: parent.right
                symbol: "xmark"
                Accessible.name: "Remove block"
                onClicked: root.sheet.removeBlock(root.block.id)
            }
        }

        PixelShape {
            visible: root.block.kind === "note"
            width: parent.width
            height: Math.min(Math.max(note.contentHeight, 2 * lines.height), 5 * lines.height) + 18
            cut: 2
            fill: Theme.control
            border: Theme.stroke
            FontMetrics { id: lines; font: note.font }
            TextEdit {
                id: note
                objectName: "noteField"
                x: 9
                y: 9
                width: parent.width - 18
                height: parent.height - 18
                clip: true
                activeFocusOnTab: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                selectByMouse: true
                font: PixelType.body(12)
                color: Theme.ink
                Component.onCompleted: text = root.block.note
                onTextChanged: root.sheet.setNote(root.sectionIndex, root.blockIndex, text)
                // Return saves, as everywhere in the sheet; Shift-Return starts a new line.
                Keys.onReturnPressed: event => {
                    if (event.modifiers & Qt.ShiftModifier)
                        event.accepted = false
                    else
                        root.submitted()
                }
                Text {
                    visible: note.text.length === 0
                    text: "Write a short note"
                    font: note.font
                    color: Theme.textTertiary
                }
            }
        }

        Text {
            visible: root.block.kind === "status"
            width: parent.width
            wrapMode: Text.Wrap
            text: "Shows whether Orlune is armed and how many components are on."
            font: PixelType.body(11)
            color: Theme.textSecondary
        }

        Column {
            visible: root.block.kind === "components"
            width: parent.width
            spacing: 4
            Repeater {
                model: root.block.kind === "components" ? root.block.rows : []
                delegate: Item {
                    required property var modelData
                    width: parent.width
                    height: 22
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 30
                        text: modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: PixelType.body(11.5)
                        color: Theme.ink
                    }
                    ScreenIconButton {
                        objectName: "removeComponent"
                        anchors.right: parent.right
                        symbol: "xmark"
                        Accessible.name: "Remove " + modelData.name
                        onClicked: root.sheet.removeComponent(root.sectionIndex, root.blockIndex, modelData.id)
                    }
                }
            }
            ScreenEditorButton {
                objectName: "addComponent"
                text: "Add component"
                enabled: root.block.canAddComponent
                options: root.block.kind === "components" ? root.sheet.componentMenu(root.sectionIndex, root.blockIndex) : []
                onChosen: value => root.sheet.addComponent(root.sectionIndex, root.blockIndex, value)
            }
        }
    }
}
