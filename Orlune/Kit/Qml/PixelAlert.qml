import QtQuick
import QtQuick.Templates as T
import Orlune.Kit

// An alert modal to its whole window: a title, a message and its buttons, `buttons` being a list of {text, role,
// name} with the role "cancel", "destructive" or "". The cancel button comes first and a destructive one last,
// whatever the list's order; `answered` gives the index in the list. While it is open nothing else in the window
// takes the pointer or the keys, and Tab goes round its buttons. Escape answers with the cancel button, which has
// the keyboard at first.
T.Popup {
    id: root
    property string title
    property string message
    property var buttons: []
    signal answered(int index)

    readonly property int cancelIndex: buttons.findIndex(button => button.role === "cancel")
    // The list's indices in the order shown.
    readonly property var shownOrder: Kit.alertButtonOrder(buttons.map(button => button.role || ""))

    function answer(index) {
        close()
        if (index >= 0)
            answered(index)
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    // The template sizes nothing by itself.
    implicitWidth: 360
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 18
    modal: true
    focus: true
    // Escape is answered below, as the cancel button; nothing else closes the alert but its buttons.
    closePolicy: T.Popup.NoAutoClose
    T.Overlay.modal: Rectangle { color: Qt.rgba(Theme.scrim.r, Theme.scrim.g, Theme.scrim.b, 0.62) }
    background: PixelShape { cut: 4; fill: Theme.window; border: Theme.strokeHover }
    onOpened: (buttonRepeater.itemAt(shownOrder.indexOf(root.cancelIndex)) || contentColumn).forceActiveFocus()

    contentItem: Column {
        id: contentColumn
        objectName: root.objectName
        spacing: 10
        Keys.onEscapePressed: root.answer(root.cancelIndex)
        Text {
            objectName: "alertTitle"
            width: parent.width
            wrapMode: Text.Wrap
            text: root.title
            font: PixelType.name(15)
            color: Theme.ink
        }
        Text {
            objectName: "alertMessage"
            width: parent.width
            wrapMode: Text.Wrap
            text: root.message
            font: PixelType.body(12)
            color: Theme.textSecondary
        }
        Row {
            id: row
            anchors.right: parent.right
            spacing: 8
            Repeater {
                id: buttonRepeater
                model: root.shownOrder
                delegate: PixelButton {
                    required property int modelData
                    readonly property var button: root.buttons[modelData]
                    objectName: button.name || ""
                    text: button.text
                    prominent: button.role === "destructive"
                    onClicked: root.answer(modelData)
                }
            }
        }
    }
}
