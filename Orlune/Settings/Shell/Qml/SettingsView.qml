import QtQuick
import Orlune.Kit
import Orlune.Components
import Orlune.Settings
import Orlune.Screens

// The settings in the panel: the panes stacked, one shown by the tab, with their header, the pane switcher at the
// bottom and the sheets over everything. Every pane stays alive; a hidden or covered one takes no input.
Rectangle {
    id: root
    color: Theme.window
    implicitWidth: 720
    implicitHeight: 560
    readonly property bool blocked: Settings.anyModalPresented || Permissions.setupPresented
    readonly property bool presented: Settings.panelPresented

    function paneActive(tab) { return Settings.tab === tab && root.presented }

    Item {
        id: panes
        anchors.fill: parent
        clip: true
        enabled: !root.blocked
        ComponentsPane {
            id: components
            anchors.fill: parent
            visible: Settings.tab === "components"
            enabled: visible
            focus: visible
            paneActive: root.paneActive("components")
        }
        GeneralPane {
            anchors.fill: parent
            visible: Settings.tab === "general"
            enabled: visible
            focus: visible
            paneActive: root.paneActive("general")
        }
        AboutPane {
            anchors.fill: parent
            visible: Settings.tab === "about"
            enabled: visible
        }
        CustomScreenPane {
            anchors.fill: parent
            visible: Settings.tab.startsWith("screen:")
            enabled: visible
        }
    }
    PaneHeader {
        x: 28
        y: 36
        width: root.width - 56 - 340
        visible: !(Settings.tab === "components" && Settings.detailComponent !== "") && !Settings.anyModalPresented
    }
    FloatingNav {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 18
        enabled: !root.blocked
    }
    // Above the floating navigation too: a sheet is modal.
    SettingsOverlay {
        anchors.fill: parent
        z: 50
    }
}
