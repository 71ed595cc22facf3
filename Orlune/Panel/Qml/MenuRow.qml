import QtQuick
import Orlune.Kit

// One row of the panel's menu: a choice, a line of status, or a separator.
Item {
    id: row
    property var item: ({})
    property bool highlighted: false
    /// One of the rows the tour's current step is about.
    property bool tourLit: false
    property bool back: false
    signal chosen
    signal hovered

    readonly property bool choosable: back || (!item.separator && !item.status)
    readonly property string title: label.text
    objectName: "menuRow"
    width: parent ? parent.width : 0
    height: item.separator ? 9 : item.status ? label.implicitHeight + 8 : 26
    Accessible.role: item.separator ? Accessible.Separator : Accessible.MenuItem
    Accessible.name: label.text
    Accessible.checkable: !!item.checked
    Accessible.checked: !!item.checked
    Accessible.onPressAction: if (choosable) chosen()

    Rectangle {
        visible: !!row.item.separator
        anchors.verticalCenter: parent.verticalCenter
        x: 10
        width: parent.width - 20
        height: 1
        color: Theme.separator
    }
    PixelShape {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        visible: row.choosable && row.highlighted
        cut: 2
        fill: Theme.navHover
        border: Theme.cardHoverBorder
    }
    PixelShape {
        anchors.fill: parent
        anchors.leftMargin: 3
        anchors.rightMargin: 3
        visible: row.tourLit
        cut: 2
        fill: Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.14)
        border: Theme.goldSoft
        borderWidth: 2
    }
    Symbol {
        visible: row.back || !!row.item.checked
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 9
        height: 9
        name: row.back ? "chevron.left" : "checkmark"
        color: row.back ? Theme.textSecondary : Theme.gold
    }
    Text {
        id: label
        visible: !row.item.separator
        x: 28
        width: parent.width - 28 - (row.item.status ? 12 : 40)
        anchors.verticalCenter: parent.verticalCenter
        text: row.back ? "Back" : (row.item.title || "")
        elide: Text.ElideRight
        wrapMode: row.item.status ? Text.Wrap : Text.NoWrap
        textFormat: Text.PlainText
        font: row.item.status ? PixelType.body(11.5) : PixelType.body(12.5, PixelType.Medium)
        color: row.item.status ? Theme.textSecondary : Theme.ink
    }
    Text {
        objectName: "shortcut"
        visible: !!row.item.shortcut
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        text: row.item.shortcut || ""
        font: PixelType.mono(11)
        color: Theme.textTertiary
    }
    Symbol {
        visible: !!row.item.hasSubmenu
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 9
        height: 9
        name: "chevron.right"
        color: Theme.textSecondary
    }
    MouseArea {
        anchors.fill: parent
        enabled: row.choosable
        hoverEnabled: true
        onEntered: row.hovered()
        onClicked: row.chosen()
    }
}
