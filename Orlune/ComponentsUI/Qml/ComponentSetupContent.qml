import QtQuick
import Orlune.Kit
import Orlune.Components

// The permission setup panel: which permission a component needs, where it stands, and what to do about it.
FocusScope {
    id: root
    readonly property var state: Permissions.setup
    readonly property color toneColor: state.tone === "green" ? "#34c759" : state.tone === "orange" ? "#ff9500" : Theme.goldSoft
    focus: true
    Keys.onEscapePressed: Permissions.cancel()
    Keys.onReturnPressed: if (!Permissions.checking) Permissions.primaryAction()

    Item {
        id: header
        x: 24; y: 24
        width: root.width - 48
        height: Math.max(titles.height, pill.height)
        Column {
            id: titles
            width: parent.width - pill.width - 12
            spacing: 4
            Text {
                objectName: "setupTitle"
                width: parent.width
                text: root.state.title
                font: PixelType.body(20, PixelType.Bold)
                color: Theme.ink
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
            }
            Text { text: root.state.subtitle; font: PixelType.body(11); color: Theme.textSecondary }
        }
        Rectangle {
            id: pill
            objectName: "setupStatus"
            anchors.right: parent.right
            width: pillRow.implicitWidth + 20
            height: pillRow.implicitHeight + 12
            radius: height / 2
            color: Qt.rgba(root.toneColor.r, root.toneColor.g, root.toneColor.b, 0.12)
            Row {
                id: pillRow
                anchors.centerIn: parent
                spacing: 5
                Symbol { anchors.verticalCenter: parent.verticalCenter; width: 11; height: 11; name: root.state.statusSymbol; color: root.toneColor }
                Text { text: root.state.status; font: PixelType.body(11, PixelType.Semibold); color: root.toneColor }
            }
        }
    }
    Rectangle { id: rule; x: 24; y: header.y + header.height + 18; width: root.width - 48; height: 1; color: Theme.separator; opacity: 0.35 }

    EdgeScrollView {
        id: body
        x: 24
        y: rule.y + 1
        width: root.width - 48
        height: footer.y - y - 8
        topFade: 24
        bottomFade: 28
        contentHeight: blocks.height + 24
        Column {
            id: blocks
            y: 16
            width: body.width
            spacing: 14
            Column {
                visible: root.state.showsGranted
                spacing: 8
                width: parent.width
                Row { spacing: 6; Symbol { width: 13; height: 13; name: "checkmark.circle.fill"; color: "#34c759" } Text { text: "Permission granted"; font: PixelType.body(13); color: "#34c759" } }
                Row { visible: root.state.showsHelperReachable; spacing: 6; Symbol { width: 13; height: 13; name: "checkmark.circle.fill"; color: "#34c759" } Text { text: "Helper reachable"; font: PixelType.body(13); color: "#34c759" } }
                Row {
                    spacing: 6
                    width: parent.width
                    Symbol { width: 13; height: 13; name: "info.circle"; color: Theme.textSecondary }
                    Text { width: parent.width - 19; text: Words.say("This Mac's support is checked automatically when you turn the component on."); font: PixelType.body(13); color: Theme.textSecondary; wrapMode: Text.WordWrap }
                }
            }
            Text {
                objectName: "setupExplanation"
                visible: !root.state.showsGranted
                width: parent.width
                text: root.state.explanation
                font: PixelType.body(13)
                color: Theme.textSecondary
                wrapMode: Text.WordWrap
            }
            // The running application, to be dragged into the Accessibility list of the system's settings; made only
            // where that list exists.
            Loader {
                active: root.state.showsAppTile
                visible: active
                width: parent.width
                sourceComponent: Column {
                    spacing: 14
                    Rectangle {
                        id: appTile
                        objectName: "setupAppTile"
                        width: parent.width
                        height: tile.height + 24
                        radius: 10
                        color: Theme.chip
                        Drag.dragType: Drag.Automatic
                        Drag.supportedActions: Qt.CopyAction
                        Drag.mimeData: { "text/uri-list": Permissions.applicationUrl.toString() }
                        Drag.active: tileDrag.drag.active
                        Row {
                            id: tile
                            x: 12; y: 12
                            spacing: 14
                            AppIcon { width: 52; height: 52 }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 3
                                Text { text: "Drag Orlune into Accessibility"; font: PixelType.body(13, PixelType.Semibold); color: Theme.ink }
                                Text { text: "This is the app you are running."; font: PixelType.body(11); color: Theme.textSecondary }
                            }
                        }
                        MouseArea {
                            id: tileDrag
                            anchors.fill: parent
                            drag.target: dragProxy
                        }
                        Item { id: dragProxy }
                    }
                    Text {
                        objectName: "setupRevealApp"
                        text: Words.say("Show Orlune in Finder")
                        font.family: PixelType.body(11.5).family
                        font.pixelSize: PixelType.body(11.5).pixelSize
                        font.underline: true
                        color: Theme.gold
                        Accessible.role: Accessible.Link
                        MouseArea { anchors.fill: parent; onClicked: Permissions.revealApplication() }
                    }
                }
            }
            Rectangle {
                visible: root.state.message.length > 0
                width: parent.width
                height: notice.height + 20
                radius: 8
                color: Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.08)
                Text { id: notice; x: 10; y: 10; width: parent.width - 20; text: root.state.message; font: PixelType.body(12.5); color: Theme.goldSoft; wrapMode: Text.WordWrap }
            }
        }
    }

    Item {
        id: footer
        x: 24
        y: root.height - 24 - height - (link.visible ? link.height + 8 : 0)
        width: root.width - 48
        height: primary.height
        PixelButton { objectName: "setupClose"; anchors.verticalCenter: parent.verticalCenter; text: "Close"; onClicked: Permissions.cancel() }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            PixelButton { objectName: "setupCheckAgain"; visible: root.state.showsCheckAgain; text: "Check Again"; onClicked: Permissions.refresh() }
            PixelButton { id: primary; objectName: "setupPrimary"; prominent: true; enabled: !Permissions.checking; text: root.state.primaryTitle; onClicked: Permissions.primaryAction() }
        }
    }
    Text {
        id: link
        objectName: "setupSettingsLink"
        visible: root.state.showsSettingsLink
        x: 24
        y: root.height - 24 - height
        text: Words.say("Open System Settings")
        font.family: PixelType.body(11.5).family
        font.pixelSize: PixelType.body(11.5).pixelSize
        font.underline: true
        color: Theme.gold
        Accessible.role: Accessible.Link
        MouseArea { anchors.fill: parent; onClicked: Permissions.openCurrentSettings() }
    }
}
