import QtQuick
import QtQuick.Controls.Basic as Controls
import Orlune.Kit

// A button of the screen editor, with a symbol before its text. Given `options`, a list of {label, value, checked},
// it opens them as a menu and reports the one chosen; without, it is a plain button.
Item {
    id: root
    property string text
    property string symbol
    property var options: []
    readonly property bool isMenu: options.length > 0
    signal clicked
    signal chosen(var value)

    function press() {
        if (!enabled)
            return
        if (isMenu)
            popup.open()
        else
            clicked()
    }

    implicitWidth: row.implicitWidth + 20
    implicitHeight: 26
    opacity: enabled ? 1 : 0.5
    activeFocusOnTab: true
    Accessible.role: isMenu ? Accessible.ButtonMenu : Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: press()
    Keys.onSpacePressed: press()

    PixelShape {
        anchors.fill: parent
        cut: 2
        borderWidth: root.activeFocus ? 2 : 1
        fill: area.containsMouse ? Theme.controlHover : Theme.control
        border: root.activeFocus ? Theme.gold : Theme.strokeHover
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Symbol {
            visible: root.symbol.length > 0
            anchors.verticalCenter: parent.verticalCenter
            width: 9
            height: 9
            name: root.symbol
            color: Theme.ink
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font: PixelType.body(12, PixelType.Medium)
            color: Theme.ink
        }
        Symbol {
            visible: root.isMenu
            anchors.verticalCenter: parent.verticalCenter
            width: 9
            height: 9
            name: "chevron.down"
            color: Theme.textSecondary
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.press()
    }
    Controls.Popup {
        id: popup
        objectName: "menuPopup"
        y: root.height + 2
        // Kept inside the window, and with the keyboard, so that Escape closes the menu and not the sheet.
        margins: 8
        focus: true
        padding: 4
        background: PixelShape { cut: 2; fill: Theme.card; border: Theme.strokeHover }
        contentItem: ListView {
            id: list
            implicitWidth: Math.max(root.width, 220)
            implicitHeight: Math.min(contentHeight, 264)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.options
            delegate: Item {
                required property var modelData
                objectName: "menuChoice"
                property string label: modelData.label
                width: list.width
                height: 22
                Rectangle { anchors.fill: parent; color: choiceArea.containsMouse ? Theme.controlHover : "transparent" }
                Symbol {
                    visible: !!modelData.checked
                    x: 6
                    anchors.verticalCenter: parent.verticalCenter
                    width: 9
                    height: 9
                    name: "checkmark"
                    color: Theme.gold
                }
                Text {
                    x: 22
                    width: parent.width - 28
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.label
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: PixelType.body(12)
                    color: Theme.ink
                }
                MouseArea {
                    id: choiceArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        popup.close()
                        root.chosen(modelData.value)
                    }
                }
            }
        }
    }
}
