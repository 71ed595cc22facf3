import QtQuick
import Orlune.Kit
import Orlune.Components
import Orlune.Screens

// The page of the custom screen whose tab is shown: its two controls, then its library's view, the card for a
// missing library, or its native sections.
Item {
    id: root
    readonly property var screen: Screens.current
    /// The page starts below the shell's header, which grows when the screen's subtitle wraps.
    property real headerBottom: 82

    Column {
        anchors.fill: parent
        spacing: 0
        Item { id: strip; width: 1; height: Math.max(82, root.headerBottom) }
        Row {
            visible: root.screen.exists
            anchors.right: parent.right
            anchors.rightMargin: 28
            height: 30
            spacing: 8
            PixelButton { objectName: "editWithAgent"; text: "Edit with Agent"; onClicked: Screens.editWithAgent() }
            PixelButton {
                objectName: "deleteScreen"
                text: "Delete"
                Accessible.name: "Delete Screen"
                onClicked: deleteAlert.ask(root.screen.id)
            }
        }
        Item { width: 1; height: 8 }
        Loader {
            width: parent.width
            height: parent.height - strip.height - 38
            active: root.screen.exists
            sourceComponent: !root.screen.compiled ? nativeContent : root.screen.libraryReady ? hosted : missing
        }
    }

    Component {
        id: hosted
        Item {
            id: host
            // A new identity, a rebuilt library, makes a new view.
            readonly property string identity: root.screen.identity
            property Item view: null
            function rebuild() {
                if (view)
                    view.destroy()
                view = Screens.showCompiled(host)
            }
            onIdentityChanged: rebuild()
            Component.onCompleted: rebuild()
            Binding { target: host.view; property: "dark"; value: Theme.dark; when: host.view !== null }
        }
    }

    Component {
        id: missing
        Column {
            padding: 28
            spacing: 8
            Text { text: "Swift screen bundle missing"; font: PixelType.body(14, PixelType.Semibold); color: Theme.ink }
            Text {
                text: "Ask your agent to rebuild Screen.dylib, or delete this screen."
                font: PixelType.body(12)
                color: Theme.textSecondary
            }
            PixelButton { text: "Edit with Agent"; onClicked: Screens.editWithAgent() }
        }
    }

    Component {
        id: nativeContent
        EdgeScrollView {
            contentHeight: sections.implicitHeight + 100
            Column {
                id: sections
                x: 28
                width: parent.width - 56
                spacing: 22
                Column {
                    visible: root.screen.empty
                    topPadding: 4
                    spacing: 8
                    Text { text: "This screen is empty"; font: PixelType.body(14, PixelType.Semibold); color: Theme.ink }
                    Text {
                        text: "Add a note or some components to make it useful."
                        font: PixelType.body(12)
                        color: Theme.textSecondary
                    }
                    PixelButton { text: "Edit with Agent"; onClicked: Screens.editWithAgent() }
                }
                Repeater {
                    model: root.screen.empty ? [] : root.screen.sections
                    delegate: Column {
                        required property var modelData
                        width: sections.width
                        spacing: 10
                        Text {
                            text: modelData.title
                            textFormat: Text.PlainText
                            font: PixelType.label(10)
                            color: Theme.textSecondary
                        }
                        Repeater {
                            model: modelData.blocks
                            delegate: ScreenBlock { width: sections.width }
                        }
                    }
                }
            }
        }
    }

    // Asks about the screen shown when Delete was pressed, and removes that one whatever is shown when answered.
    PixelAlert {
        id: deleteAlert
        objectName: "deleteScreenAlert"
        property string screenID
        function ask(id) {
            screenID = id
            open()
        }
        title: "Delete this screen?"
        message: "The page and its files are removed. Your components and their settings stay unchanged."
        buttons: [{ text: "Cancel", role: "cancel", name: "cancelDelete" },
                  { text: "Delete", role: "destructive", name: "confirmDelete" }]
        onAnswered: index => { if (buttons[index].role === "destructive") Screens.deleteScreen(screenID) }
    }
}
