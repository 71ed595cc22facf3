import QtQuick
import Orlune.Kit

// The editor of a native screen: its name, subtitle and icon, its sections and their blocks, all on a draft that
// only "Save Screen" writes.
FocusScope {
    id: root
    required property QtObject sheet
    // The tallest the scrolling body may grow before it scrolls.
    property real bodyCap: 480
    signal close

    implicitWidth: 540
    implicitHeight: frame.implicitHeight + 44

    function submit() {
        if (root.sheet.canSave && root.sheet.save())
            root.close()
    }

    Keys.onEscapePressed: root.close()
    Keys.onReturnPressed: root.submit()
    Keys.onEnterPressed: root.submit()
    // The name field has the keyboard when the sheet appears, once the layer that shows it is visible.
    Component.onCompleted: Qt.callLater(() => { if (name) name.input.forceActiveFocus() })

    PixelShape { anchors.fill: parent; cut: 4; fill: Theme.window; border: Theme.strokeHover }

    Column {
        id: frame
        x: 22
        y: 22
        width: parent.width - 44

        EdgeScrollView {
            id: body
            objectName: "editorBody"
            width: parent.width
            height: content.implicitHeight > 0 ? Math.min(root.bodyCap, content.implicitHeight) : root.bodyCap
            topFade: 24
            bottomFade: 32
            contentHeight: content.implicitHeight

            Column {
                id: content
                width: body.width
                spacing: 16

                Column {
                    width: parent.width
                    spacing: 5
                    Text { objectName: "editorTitle"; text: root.sheet.title; font: PixelType.name(17.1); color: Theme.ink }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "This becomes its own tab in Orlune. Components keep their normal settings and permissions."
                        font: PixelType.body(12.5)
                        color: Theme.textSecondary
                    }
                }

                Column {
                    width: parent.width
                    spacing: 10
                    ScreenEditorField {
                        id: name
                        objectName: "screenName"
                        width: parent.width
                        placeholder: "Screen name"
                        Component.onCompleted: text = root.sheet.screenName
                        onEdited: text => root.sheet.screenName = text
                        onSubmitted: root.submit()
                    }
                    ScreenEditorField {
                        objectName: "screenSubtitle"
                        width: parent.width
                        placeholder: "Subtitle (optional)"
                        Component.onCompleted: text = root.sheet.subtitle
                        onEdited: text => root.sheet.subtitle = text
                        onSubmitted: root.submit()
                    }
                    Flickable {
                        width: parent.width
                        height: 27
                        contentWidth: icons.width
                        flickableDirection: Flickable.HorizontalFlick
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true
                        Row {
                            id: icons
                            spacing: 7
                            Repeater {
                                model: root.sheet.icons
                                delegate: PixelShape {
                                    id: choice
                                    required property string modelData
                                    readonly property bool selected: root.sheet.icon === modelData
                                    objectName: "icon-" + modelData
                                    width: 27
                                    height: 27
                                    cut: 2
                                    fill: selected ? Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.16) : Theme.control
                                    border: selected ? Theme.gold : Theme.stroke
                                    Accessible.role: Accessible.Button
                                    Accessible.name: modelData
                                    Accessible.checkable: true
                                    Accessible.checked: selected
                                    Accessible.onPressAction: root.sheet.icon = modelData
                                    Symbol { anchors.centerIn: parent; width: 13; height: 13; name: choice.modelData; color: Theme.ink }
                                    MouseArea { anchors.fill: parent; onClicked: root.sheet.icon = choice.modelData }
                                }
                            }
                        }
                    }
                }

                Repeater {
                    model: root.sheet.sections
                    delegate: ScreenSectionEditor {
                        required property var modelData
                        required property int index
                        width: content.width
                        sheet: root.sheet
                        sectionIndex: index
                        section: modelData
                        onSubmitted: root.submit()
                    }
                }

                ScreenEditorButton {
                    objectName: "addSection"
                    text: "Add section"
                    symbol: "plus"
                    enabled: root.sheet.canAddSection
                    onClicked: root.sheet.addSection()
                }
            }
        }

        Text {
            objectName: "editorError"
            visible: root.sheet.errorMessage.length > 0
            width: parent.width
            topPadding: 10
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: root.sheet.errorMessage
            font: PixelType.body(11.5)
            color: "orange"
        }

        Item {
            width: parent.width
            height: 44
            PixelButton {
                objectName: "editorDelete"
                y: 14
                visible: root.sheet.saved
                text: "Delete…"
                onClicked: deleteAlert.open()
            }
            Row {
                y: 14
                anchors.right: parent.right
                spacing: 8
                PixelButton { objectName: "cancelEditor"; text: "Cancel"; onClicked: root.close() }
                PixelButton {
                    objectName: "saveScreen"
                    text: "Save Screen"
                    prominent: true
                    enabled: root.sheet.canSave
                    onClicked: root.submit()
                }
            }
        }
    }

    PixelAlert {
        id: deleteAlert
        objectName: "deleteScreenAlert"
        title: "Delete this screen?"
        message: "The page is removed. Your components and their settings stay unchanged."
        buttons: [{ text: "Cancel", role: "cancel", name: "cancelDelete" },
                  { text: "Delete", role: "destructive", name: "confirmDelete" }]
        onAnswered: index => {
            if (buttons[index].role !== "destructive")
                return
            root.sheet.remove()
            root.close()
        }
    }
}
