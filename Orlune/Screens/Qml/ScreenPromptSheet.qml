import QtQuick
import Orlune.Kit
import Orlune.Components
import Orlune.Guide
import Orlune.Screens

// The sheet in which the user describes a screen and copies the prompt for their coding agent. Its body is as tall
// as its content up to `bodyCap`, and scrolls past that; the buttons stay below it.
FocusScope {
    id: root
    required property QtObject sheet
    property real bodyCap: 480
    signal close
    implicitWidth: 500
    implicitHeight: frame.implicitHeight + 44

    Keys.onEscapePressed: root.close()
    Keys.onReturnPressed: root.sheet.copy()
    Keys.onEnterPressed: root.sheet.copy()
    // Once the layer that shows it is visible.
    Component.onCompleted: if (sheet.takesFocus()) Qt.callLater(() => { if (request) request.forceActiveFocus() })

    PixelPanel { anchors.fill: parent; fill: Theme.window; border: Theme.strokeHover; cut: 4 }
    Column {
        id: frame
        x: 22
        y: 22
        width: parent.width - 44

        EdgeScrollView {
            id: body
            objectName: "promptBody"
            width: parent.width
            height: content.implicitHeight > 0 ? Math.min(root.bodyCap, content.implicitHeight) : root.bodyCap
            topFade: 24
            bottomFade: 32
            contentHeight: content.implicitHeight

            Column {
                id: content
                width: body.width
                spacing: 14

                Column {
                    width: parent.width
                    spacing: 5
                    Text { text: root.sheet.title; font: PixelType.name(17.1); color: Theme.ink }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: root.sheet.description
                        font: PixelType.body(12.5)
                        color: Theme.textSecondary
                    }
                }
                Column {
                    width: parent.width
                    spacing: 6
                    TourTarget.name: "addScreenForm"
                    Text {
                        text: root.sheet.caption
                        font.family: PixelType.label(9.5).family
                        font.pixelSize: PixelType.label(9.5).pixelSize
                        font.weight: PixelType.label(9.5).weight
                        font.letterSpacing: 1
                        color: Theme.section
                    }
                    PixelPanel {
                        width: parent.width
                        height: Math.min(Math.max(request.contentHeight, requestLines.height), 3 * requestLines.height) + 18
                        fill: Theme.control
                        border: Theme.stroke
                        cut: 2
                        FontMetrics { id: requestLines; font: request.font }
                        TextEdit {
                            id: request
                            objectName: "request"
                            x: 9
                            y: 9
                            width: parent.width - 18
                            height: parent.height - 18
                            clip: true
                            activeFocusOnTab: true
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            font: PixelType.body(12)
                            color: Theme.ink
                            text: root.sheet.request
                            onTextChanged: root.sheet.request = text
                            Keys.onReturnPressed: root.sheet.copy()
                            Text {
                                visible: request.text.length === 0
                                text: root.sheet.placeholder
                                font: request.font
                                color: Theme.textTertiary
                            }
                        }
                    }
                }
                Column {
                    width: parent.width
                    spacing: 7
                    Item {
                        width: parent.width
                        height: 14
                        Text {
                            text: "PROMPT"
                            font.family: PixelType.label(9.5).family
                            font.pixelSize: PixelType.label(9.5).pixelSize
                            font.weight: PixelType.label(9.5).weight
                            font.letterSpacing: 1
                            color: Theme.section
                        }
                        Text { anchors.right: parent.right; text: "Read-only"; font: PixelType.mono(9); color: Theme.textTertiary }
                    }
                    PixelPanel {
                        width: parent.width
                        height: 250
                        fill: Theme.secondary
                        border: Theme.strokeHover
                        cut: 3
                        Accessible.name: "Prompt to give your coding agent"
                        EdgeScrollView {
                            anchors.fill: parent
                            topFade: 24
                            bottomFade: 32
                            background: Theme.secondary
                            contentHeight: promptText.implicitHeight + 20
                            TextEdit {
                                id: promptText
                                objectName: "prompt"
                                x: 10
                                y: 10
                                width: parent.width - 20
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.Wrap
                                textFormat: TextEdit.PlainText
                                text: root.sheet.prompt
                                font: PixelType.mono(11)
                                color: Theme.ink
                            }
                        }
                    }
                }
                PixelPanel {
                    width: parent.width
                    height: notes.implicitHeight + 24
                    fill: Theme.card
                    border: Theme.stroke
                    cut: 4
                    Column {
                        id: notes
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 6
                        Text {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: root.sheet.folderNote
                            font: PixelType.body(11.5)
                            color: Theme.textSecondary
                        }
                        Text {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: root.sheet.runtimeNote
                            font: PixelType.body(11)
                            color: Theme.textTertiary
                        }
                        Text {
                            visible: root.sheet.lastError.length > 0
                            width: parent.width
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            text: root.sheet.lastError
                            font: PixelType.body(11)
                            color: "orange"
                        }
                    }
                }
            }
        }
        Item {
            width: parent.width
            height: 44
            PixelButton { y: 14; text: "Reveal Screens folder"; onClicked: Qt.openUrlExternally(Screens.screensFolderUrl) }
            Row {
                y: 14
                anchors.right: parent.right
                spacing: 8
                PixelButton { text: "Done"; onClicked: root.close() }
                PixelButton {
                    objectName: "copyPrompt"
                    text: root.sheet.copyLabel
                    prominent: true
                    onClicked: root.sheet.copy()
                }
            }
        }
    }
}
