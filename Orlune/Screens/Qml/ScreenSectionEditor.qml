import QtQuick
import Orlune.Kit

// One section of the draft in the screen editor: its title and remove button, its blocks, and the menu that adds one.
PixelShape {
    id: root
    required property QtObject sheet
    required property int sectionIndex
    required property var section
    signal submitted

    implicitHeight: column.implicitHeight + 24
    cut: 3
    fill: Theme.card
    border: Theme.stroke

    Column {
        id: column
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 10

        Item {
            width: parent.width
            height: titleField.implicitHeight
            ScreenEditorField {
                id: titleField
                objectName: "sectionTitle"
                width: parent.width - 30
                inset: 8
                borderWidth: 0
                placeholder: "Section title"
                font: PixelType.body(13, PixelType.Semibold)
                Component.onCompleted: text = root.section.title
                onEdited: text => root.sheet.setSectionTitle(root.sectionIndex, text)
                onSubmitted: root.submitted()
            }
            ScreenIconButton {
                objectName: "removeSection"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                symbol: "trash"
                Accessible.name: "Remove section"
                onClicked: root.sheet.removeSection(root.section.id)
            }
        }

        Repeater {
            model: root.section.blocks
            delegate: ScreenBlockEditor {
                required property var modelData
                required property int index
                width: column.width
                sheet: root.sheet
                sectionIndex: root.sectionIndex
                blockIndex: index
                block: modelData
                onSubmitted: root.submitted()
            }
        }

        ScreenEditorButton {
            objectName: "addBlock"
            text: "Add block"
            symbol: "plus"
            enabled: root.section.canAddBlock
            options: [
                { label: "Text note", value: "note" },
                { label: "Components", value: "components" },
                { label: "Status", value: "status" }
            ]
            onChosen: value => root.sheet.addBlock(root.sectionIndex, value)
        }
    }
}
