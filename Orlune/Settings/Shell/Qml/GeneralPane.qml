import QtQuick
import Orlune.Kit
import Orlune.Components
import Orlune.Settings
import Orlune.Guide

// Settings that belong to no component: appearance, the tour, startup, the helper, safety, support, deletion.
FocusScope {
    id: root
    property bool paneActive: false
    property bool helperCheckPending: true
    /// The panes start below the shell's header, which grows when its subtitle wraps.
    property real headerBottom: 82
    readonly property var appState: General.appState

    // The first check that completes while the pane is on screen ends "Checking helper…".
    onPaneActiveChanged: if (paneActive) checkHelper()
    Component.onCompleted: if (paneActive) checkHelper()
    function checkHelper() { Permissions.refresh() }
    Connections {
        target: Permissions
        function onRefreshed() { if (root.paneActive) root.helperCheckPending = false }
    }
    readonly property string helperTitle: helperCheckPending ? "Checking helper…"
                                        : Permissions.helperReachable ? "Helper ready"
                                        : Permissions.helperNeedsApproval ? "Waiting for approval"
                                        : Permissions.helperInstalled ? "Installed, not responding"
                                        : "One-time setup"

    // The tour's General and finish steps show this pane from its top.
    function followTour() {
        const step = Guide.currentStep
        if (Guide.isPresented && (step === "general" || step === "finish"))
            scroll.contentY = 0
    }
    Connections {
        target: Guide
        function onProgressChanged() { Qt.callLater(root.followTour) }
        function onGenerationChanged() { Qt.callLater(root.followTour) }
        // Once the tour has put the user's tab back.
        function onReturnFocusRequested() { Qt.callLater(root.returnFromTour) }
    }
    // Leaving the tour here comes back to the row that starts it, with the keyboard on its button.
    function returnFromTour() {
        if (Guide.isPresented || Settings.tab !== "general")
            return
        const centre = gettingStarted.y + sections.y + gettingStarted.height / 2 - scroll.height / 2
        scroll.contentY = Math.max(0, Math.min(centre, scroll.contentHeight - scroll.height))
        if (Guide.returnFocusID === "gettingStarted")
            Qt.callLater(root.focusTourButton)
    }
    function focusTourButton() {
        if (!Guide.isPresented && Settings.tab === "general")
            tourButton.forceActiveFocus()
    }

    Item { id: strip; width: parent.width; height: Math.max(82, root.headerBottom) }
    EdgeScrollView {
        id: scroll
        objectName: "generalScroll"
        anchors { top: strip.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        contentHeight: sections.height + 14 + 96
        Column {
            id: sections
            x: 28
            y: 14
            width: scroll.width - 56
            spacing: 26

            SettingsSection {
                objectName: "APPEARANCE"
                TourTarget.name: "general"
                title: "APPEARANCE"
                width: parent.width
                Item {
                    width: parent.width
                    height: appearanceMenu.implicitHeight + 28
                PixelMenu {
                    id: appearanceMenu
                    objectName: "appearanceMenu"
                    x: 14
                    y: 14
                    width: parent.width - 28
                    title: "Appearance"
                    options: [{ label: "System", value: "system" }, { label: "Light", value: "light" }, { label: "Dark", value: "dark" }]
                    selection: Appearance.choice
                    onSelected: value => Appearance.choice = value
                }
                }
            }
            SettingsSection {
                id: gettingStarted
                title: "GETTING STARTED"
                width: parent.width
                Item {
                    width: parent.width
                    height: Math.max(tourText.height, tourButtons.height) + 28
                    Column {
                        id: tourText
                        x: 14; y: 14
                        width: parent.width - 28 - tourButtons.width - 12
                        spacing: 4
                        Text { text: "A tour of the real controls"; font: PixelType.body(13, PixelType.Semibold); color: Theme.ink }
                        Text {
                            width: parent.width
                            text: "Follow the highlights through a component, its options, creation tools, settings and the menu. Practice changes aren't saved."
                            font: PixelType.body(11.5)
                            color: Theme.textSecondary
                            wrapMode: Text.WordWrap
                        }
                    }
                    Row {
                        id: tourButtons
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        PixelButton {
                            objectName: "startTourOver"
                            visible: Guide.canResume
                            text: "Start over"
                            onClicked: Guide.showOnboarding(true)
                        }
                        PixelButton {
                            id: tourButton
                            objectName: "tourButton"
                            text: Guide.gettingStartedActionTitle
                            onClicked: Guide.showOnboarding(!Guide.canResume)
                        }
                    }
                }
            }
            SettingsSection {
                title: "STARTUP"
                width: parent.width
                ToggleRow {
                    objectName: "openAtLogin"
                    title: "Open at login"
                    isOn: root.appState ? root.appState.launchAtLogin : false
                    onToggled: root.appState.launchAtLogin = !root.appState.launchAtLogin
                }
                Rectangle { x: 14; width: parent.width - 28; height: 1; color: Theme.separator }
                ToggleRow { objectName: "installUpdates"; title: "Install updates automatically"; isOn: false; disabled: true }
            }
            SettingsSection {
                title: "PRIVILEGED HELPER"
                width: parent.width
                Item {
                    width: parent.width
                    height: Math.max(helperText.height, 30) + 28
                    Column {
                        id: helperText
                        x: 14; y: 14
                        width: parent.width - 28 - helperControl.width - 12
                        spacing: 4
                        Text { objectName: "helperTitle"; text: root.helperTitle; font: PixelType.body(13, PixelType.Semibold); color: Theme.ink }
                        Text {
                            width: parent.width
                            text: Words.say("Every helper component shares this one installation. macOS asks for your administrator password once; no Apple ID is required.")
                            font: PixelType.body(11.5)
                            color: Theme.textSecondary
                            wrapMode: Text.WordWrap
                        }
                        Text {
                            visible: Permissions.message.length > 0
                            width: parent.width
                            text: Permissions.message
                            font: PixelType.body(11)
                            color: Theme.goldSoft
                            wrapMode: Text.WordWrap
                        }
                    }
                    Row {
                        id: helperControl
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        readonly property bool busy: root.helperCheckPending || Permissions.checking
                        PixelProgressIndicator {
                            objectName: "helperProgress"
                            visible: helperControl.busy
                            running: helperControl.busy
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Symbol {
                            visible: !helperControl.busy && !Permissions.helperNeedsApproval
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18; height: 18
                            name: Permissions.helperReachable ? "checkmark.shield.fill" : "lock.shield"
                            color: Permissions.helperReachable ? "#34c759" : Theme.goldSoft
                            Accessible.name: Permissions.helperReachable ? "Helper ready" : ""
                        }
                        PixelButton {
                            visible: !helperControl.busy && !Permissions.helperReachable
                            anchors.verticalCenter: parent.verticalCenter
                            text: Permissions.helperNeedsApproval ? "Open Login Items"
                                  : Permissions.helperInstalled ? "Repair Helper…" : "Set Up Helper…"
                            onClicked: Permissions.helperNeedsApproval ? Permissions.openHelperSettings() : Permissions.installHelperForAll()
                        }
                    }
                }
            }
            SettingsSection {
                title: "SAFETY"
                width: parent.width
                Column {
                    width: parent.width
                    padding: 14
                    spacing: 3
                    Item {
                        width: parent.width - 28
                        height: 22
                        Text { anchors.verticalCenter: parent.verticalCenter; text: "Disarm on low battery"; font: PixelType.body(13, PixelType.Semibold); color: Theme.ink }
                        PixelSwitch {
                            objectName: "lowBatteryGuard"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            isOn: root.appState ? root.appState.lowBatteryGuard : false
                            Accessible.name: "Disarm on low battery"
                            onAction: root.appState.lowBatteryGuard = !root.appState.lowBatteryGuard
                        }
                    }
                    Text {
                        width: parent.width - 28
                        text: "Disarms at 20% battery while unplugged. Thermal protection stays on regardless of this setting."
                        font: PixelType.body(11.5)
                        color: Theme.textSecondary
                        wrapMode: Text.WordWrap
                    }
                }
            }
            SettingsSection {
                title: "SUPPORT"
                width: parent.width
                Item {
                    width: parent.width
                    height: supportText.height + 28
                    Column {
                        id: supportText
                        x: 14; y: 14
                        width: parent.width - 28 - copy.width - 12
                        spacing: 3
                        Text { text: "Copy diagnostics for support"; font: PixelType.body(13, PixelType.Semibold); color: Theme.ink }
                        Text { width: parent.width; text: "Copies the log you can paste anywhere. Nothing is sent."; font: PixelType.body(11.5); color: Theme.textSecondary; wrapMode: Text.WordWrap }
                    }
                    PixelButton {
                        id: copy
                        objectName: "copyDiagnostics"
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        y: 14
                        text: General.copiedDiagnostics ? "Copied" : "Copy"
                        onClicked: General.copyDiagnostics()
                    }
                }
            }
            SettingsSection {
                title: "DELETE ORLUNE"
                width: parent.width
                Item {
                    width: parent.width
                    height: deleteText.height + 28
                    Column {
                        id: deleteText
                        x: 14; y: 14
                        width: parent.width - 28 - deleteButton.width - 12
                        spacing: 3
                        Text { text: Words.say("Delete Orlune from this Mac"); font: PixelType.body(13, PixelType.Semibold); color: Theme.ink }
                        Text {
                            width: parent.width
                            text: Words.say("Removes the helper, watchdog, login items, macOS permissions, settings and data, then moves Orlune to the Trash.")
                            font: PixelType.body(11.5)
                            color: Theme.textSecondary
                            wrapMode: Text.WordWrap
                        }
                        Text {
                            visible: General.deleteError.length > 0
                            width: parent.width
                            text: General.deleteError
                            font: PixelType.body(11.5)
                            color: "#ff9500"
                            wrapMode: Text.WordWrap
                        }
                    }
                    PixelButton {
                        id: deleteButton
                        objectName: "deleteOrlune"
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        y: 14
                        enabled: !General.deleting
                        text: General.deleting ? "Deleting…" : "Delete Orlune…"
                        onClicked: deleteAlert.open()
                    }
                }
            }
        }
    }

    PixelAlert {
        id: deleteAlert
        objectName: "deleteOrluneAlert"
        title: "Delete Orlune completely?"
        message: Words.say("Orlune restores the system settings it changed, removes its helper and permissions, and quits. macOS may ask for your administrator password.")
        buttons: [{ text: "Delete", role: "destructive", name: "confirmDelete" }, { text: "Cancel", role: "cancel", name: "cancelDelete" }]
        onAnswered: index => { if (buttons[index].role === "destructive") General.deleteEverything() }
    }
}
