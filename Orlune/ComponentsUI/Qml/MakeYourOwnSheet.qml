import QtQuick
import Orlune.Kit
import Orlune.Components
import Orlune.Guide

// The sheet with the prompt that has the user's coding agent write a new custom component.
FocusScope {
    id: root
    // The tallest the scrolling body may be.
    property real bodyCap: 240
    signal close
    implicitWidth: 460
    implicitHeight: 22 + body.height + 14 + buttons.height + 22

    Keys.onEscapePressed: root.close()
    Keys.onReturnPressed: MakeYourOwn.copy()
    Keys.onEnterPressed: MakeYourOwn.copy()
    Component.onCompleted: if (MakeYourOwn.takesFocus()) copyButton.forceActiveFocus(); else root.forceActiveFocus()
    Component.onDestruction: MakeYourOwn.closed()

    PixelPanel { anchors.fill: parent; fill: Theme.window; border: Theme.strokeHover; cut: 4 }
    EdgeScrollView {
        id: body
        objectName: "makeYourOwnBody"
        x: 22
        y: 22
        width: parent.width - 44
        height: Math.min(root.bodyCap, content.implicitHeight)
        topFade: 24
        bottomFade: 32
        contentHeight: content.implicitHeight
        Column {
            id: content
            width: body.width
            spacing: 14
            Column {
                TourTarget.name: "addComponentForm"
                width: parent.width
                spacing: 5
                Text { text: "Make your own component"; font: PixelType.name(17.1); color: Theme.ink }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Copy the prompt, give it to your agent, and the component appears in the Custom group."
                    font: PixelType.body(12.5)
                    color: Theme.textSecondary
                }
            }
            Column {
                width: parent.width
                spacing: 7
                Item {
                    width: parent.width
                    height: caption.implicitHeight
                    Text { id: caption; text: "PROMPT"; font.family: PixelType.label(9.5).family; font.pixelSize: PixelType.label(9.5).pixelSize; font.weight: PixelType.label(9.5).weight; font.letterSpacing: 1; color: Theme.section }
                    Text { anchors.right: parent.right; anchors.verticalCenter: caption.verticalCenter; text: "Read-only"; font: PixelType.mono(9); color: Theme.textTertiary }
                }
                PixelPanel {
                    width: parent.width
                    height: 180
                    fill: Theme.secondary
                    border: Theme.strokeHover
                    cut: 3
                    Accessible.name: "Prompt to give your coding agent"
                    EdgeScrollView {
                        anchors.fill: parent
                        anchors.margins: 1
                        topFade: 24
                        bottomFade: 32
                        background: Theme.secondary
                        contentHeight: promptText.implicitHeight + 20
                        TextEdit {
                            id: promptText
                            objectName: "makeYourOwnPrompt"
                            x: 10
                            y: 10
                            width: parent.width - 20
                            readOnly: true
                            selectByMouse: true
                            activeFocusOnPress: false
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            text: MakeYourOwn.prompt
                            font: PixelType.mono(11.5)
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
                        text: "Your agent may ask once to read Orlune's component folder. Allow it, then say what your component should do."
                        font: PixelType.body(11.5)
                        color: Theme.textSecondary
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "New components start off. To change one later, right-click its card and choose Edit with Your Agent."
                        font: PixelType.body(11)
                        color: Theme.textTertiary
                    }
                }
            }
        }
    }
    Item {
        id: buttons
        x: 22
        y: body.y + body.height + 14
        width: parent.width - 44
        height: copyButton.implicitHeight
        PixelButton { objectName: "revealComponentsFolder"; text: "Reveal component folder"; onClicked: MakeYourOwn.revealFolder() }
        Row {
            anchors.right: parent.right
            spacing: 8
            PixelButton { objectName: "makeYourOwnCancel"; text: "Cancel"; onClicked: root.close() }
            PixelButton {
                id: copyButton
                objectName: "copyNewComponentPrompt"
                text: MakeYourOwn.copyLabel
                prominent: true
                onClicked: MakeYourOwn.copy()
            }
            PixelButton { objectName: "makeYourOwnDone"; text: "Done"; onClicked: root.close() }
        }
    }
}
