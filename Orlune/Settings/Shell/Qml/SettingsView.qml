import QtQuick
import Orlune.Kit
import Orlune.Components
import Orlune.Settings
import Orlune.Screens
import Orlune.Guide

// The settings in the panel: the panes stacked, one shown by the tab, with their header, the pane switcher at the
// bottom and the sheets over everything. A pane is made when its tab is first shown and then stays alive; a hidden
// or covered one takes no input.
Rectangle {
    id: root
    color: Theme.window
    implicitWidth: 720
    implicitHeight: 560
    readonly property bool blocked: Settings.anyModalPresented || Permissions.setupPresented
    readonly property bool presented: Settings.panelPresented
    // Where the header ends: a subtitle that wraps makes it taller, and the panes below start lower.
    readonly property real headerBottom: header.y + header.height

    // While the tour explains a pane, the pane starts nothing of its own.
    function paneActive(tab) { return Settings.tab === tab && root.presented && !Guide.isPresented }

    // Escape walks back one level wherever the keyboard is: the setup or a sheet, the open page, the search. False
    // at the top, where whoever hosts the settings closes them.
    function stepBack() {
        const searching = components.item !== null && components.item.searchFocused
        if (!Settings.stepBack(searching))
            return false
        if (searching)
            components.item.releaseSearch()
        return true
    }
    Keys.onEscapePressed: event => { event.accepted = root.stepBack() }

    // The tour's navigation brings each step's controls on screen, also when the settings appear mid-tour. A screen
    // asked for that is not there shows the catalogue instead of an empty page.
    Component.onCompleted: {
        Screens.leaveMissingScreen()
        TourNavigation.install()
    }
    Connections {
        target: Settings
        function onPanelPresentedChanged() { if (Settings.panelPresented) TourNavigation.install() }
    }

    // The pane that comes on screen slides 10 points leftwards into place; nothing slides under Reduce Motion or
    // while the panel itself is still moving.
    readonly property bool slideStill: Appearance.reduceMotion || !Settings.panelSettled
    SpringMotion { id: componentsSlide; preset: SpringMotion.Navigation; reduceMotion: root.slideStill; target: Settings.tab === "components" ? 1 : 0 }
    SpringMotion { id: generalSlide; preset: SpringMotion.Navigation; reduceMotion: root.slideStill; target: Settings.tab === "general" ? 1 : 0 }
    SpringMotion { id: aboutSlide; preset: SpringMotion.Navigation; reduceMotion: root.slideStill; target: Settings.tab === "about" ? 1 : 0 }
    SpringMotion { id: screenSlide; preset: SpringMotion.Navigation; reduceMotion: root.slideStill; target: Settings.tab.startsWith("screen:") ? 1 : 0 }

    Item {
        id: panes
        anchors.fill: parent
        clip: true
        enabled: !root.blocked
        SettingsPane {
            id: components
            shown: Settings.tab === "components"
            slide: componentsSlide.value
            focus: visible
            pane: "qrc:/Orlune/ComponentsUI/ComponentsPane.qml"
            properties: ({ focus: true, paneActive: Qt.binding(() => root.paneActive("components")) })
        }
        SettingsPane {
            shown: Settings.tab === "general"
            slide: generalSlide.value
            focus: visible
            pane: "qrc:/Orlune/Settings/GeneralPane.qml"
            properties: ({ focus: true, headerBottom: Qt.binding(() => root.headerBottom),
                           paneActive: Qt.binding(() => root.paneActive("general")) })
        }
        SettingsPane {
            shown: Settings.tab === "about"
            slide: aboutSlide.value
            pane: "qrc:/Orlune/Settings/AboutPane.qml"
            properties: ({ headerBottom: Qt.binding(() => root.headerBottom) })
        }
        SettingsPane {
            shown: Settings.tab.startsWith("screen:")
            slide: screenSlide.value
            pane: "qrc:/Orlune/Screens/CustomScreenPane.qml"
            properties: ({ headerBottom: Qt.binding(() => root.headerBottom) })
        }
    }
    PaneHeader {
        id: header
        x: 28
        y: 36
        width: root.width - 56 - 340
        // Under a sheet it stays drawn, dimmed by the backdrop, but is left out for assistive technologies.
        visible: !(Settings.tab === "components" && Settings.detailComponent !== "")
        Accessible.ignored: Settings.anyModalPresented
    }
    FloatingNav {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 18
        // Under a sheet, which is modal; the tour still lies over both.
        z: overlay.visible ? 0 : 40
        enabled: !root.blocked
    }
    SettingsOverlay {
        id: overlay
        anchors.fill: parent
        z: 50 // over the floating switcher too
    }
    // Over everything on the tour's settings steps, made afresh for each presentation.
    Repeater {
        model: Tour.onSettings ? [Guide.generation] : []
        delegate: HighlightTourOverlay {
            z: 100 // over the sheets too, which the tour may open
            width: root.width
            height: root.height
        }
    }
}
