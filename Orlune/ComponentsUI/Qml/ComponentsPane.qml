import QtQuick
import Orlune.Kit
import Orlune.Components
import Orlune.Guide
import Orlune.Screens

// The Components tab: the catalogue of built-in components by category, or the detail page of the one open.
FocusScope {
    id: root
    property bool paneActive: true
    readonly property bool showingDetail: Settings.detailComponent !== ""
    // The cards that make something new show only in the whole catalogue, not in a search or the On filter.
    readonly property bool offersCreation: Settings.query.length === 0 && !Settings.showOnOnly
    readonly property var groups: { Settings.enabled; Settings.query; Settings.showOnOnly; return Settings.visibleGroups() }

    function openDetail(id) {
        Settings.setSelectedComponent(id)
        Settings.enablementNotice = ""
        Settings.setDetailComponent(id)
    }
    // Returns to the catalogue with nothing left selected, however the page was opened. The tour keeps its page.
    function closeDetail() {
        if (Guide.isPresented)
            return
        Settings.setDetailComponent("")
        Settings.setSelectedComponent("")
    }
    // A sheet asked for before the pane was shown (by a URL) opens once the pane is on screen.
    function openAskedSheet() {
        if (!root.paneActive || !Settings.showMakeYourOwnAtLaunch)
            return
        Settings.showMakeYourOwnAtLaunch = false
        Settings.showMakeYourOwn = true
    }
    onPaneActiveChanged: openAskedSheet()
    Component.onCompleted: openAskedSheet()
    Connections {
        target: Settings
        function onDetailBackRequestChanged() { root.closeDetail() }
        function onShowOnOnlyChanged() { list.contentY = 0 }
        function onShowMakeYourOwnAtLaunchChanged() { root.openAskedSheet() }
        // Focus goes back to the card that opened the sheet.
        function onShowMakeYourOwnChanged() {
            if (!Settings.showMakeYourOwn)
                Qt.callLater(() => { if (makeYourOwnCard.visible) makeYourOwnCard.forceActiveFocus() })
        }
    }
    // The tour explains the pane: what it shows is the tour's to change.
    Connections {
        target: Guide
        function onPresentedChanged() {
            if (Guide.isPresented) {
                search.input.focus = false
                root.forceActiveFocus()
            }
        }
        function onProgressChanged() { Qt.callLater(root.revealTourTarget) }
    }
    Connections {
        target: TourTargets
        function onChanged() { if (Guide.isPresented) Qt.callLater(root.revealTourTarget) }
    }
    // Scrolls the catalogue so that the control the current step points at is in view.
    function revealTourTarget() {
        if (!Guide.isPresented || Guide.isMenuTour || root.showingDetail || Guide.stepTarget === "")
            return
        const frame = TourTargets.boundsIn(Guide.stepTarget, sections)
        if (!frame)
            return
        const top = frame.y - 28
        const bottom = frame.y + frame.height + 68 - list.height
        if (top < list.contentY)
            list.contentY = Math.max(0, top)
        else if (bottom > list.contentY)
            list.contentY = Math.min(bottom, Math.max(0, list.contentHeight - list.height))
    }
    Keys.onEscapePressed: event => {
        if (Guide.isPresented)
            event.accepted = false
        else if (root.showingDetail)
            root.closeDetail()
        else if (Settings.query.length > 0 || search.input.activeFocus) {
            Settings.query = ""
            search.input.focus = false
            root.forceActiveFocus()
        } else {
            event.accepted = false
        }
    }
    Shortcut {
        sequences: ["Ctrl+F"]
        enabled: root.paneActive && !root.showingDetail && !Guide.isPresented
        onActivated: search.input.forceActiveFocus()
    }

    Item {
        id: catalogue
        anchors.fill: parent
        visible: !root.showingDetail
        enabled: visible

        Row {
            id: header
            anchors { top: parent.top; right: parent.right; topMargin: 36; rightMargin: 28 }
            height: 62
            spacing: 10
            SearchField { id: search; anchors.verticalCenter: parent.verticalCenter }
            CatalogueChips {
                anchors.verticalCenter: parent.verticalCenter
                allCount: 31 + Custom.componentCount
                onCount: Settings.onCount + Custom.onCount
            }
        }
        Rectangle {
            id: divider
            anchors { top: header.bottom; left: parent.left; right: parent.right; topMargin: 25; leftMargin: 28; rightMargin: 28 }
            height: 1
            color: Theme.stroke
        }
        EdgeScrollView {
            id: list
            objectName: "catalogueList"
            anchors { top: divider.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
            topFade: 28
            bottomFade: 68
            contentHeight: sections.height + 96
            Column {
                id: sections
                x: 28
                y: 0
                width: list.width - 56
                spacing: 26
                Item { width: 1; height: 0 }
                Column {
                    visible: root.groups.length === 0 && !Custom.shown && !root.offersCreation
                    width: parent.width
                    spacing: 16
                    topPadding: 44
                    bottomPadding: 44
                    ComponentSprite {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: CardMetrics.iconSize; height: CardMetrics.iconSize
                        componentId: "agentScreen"
                        paneActive: root.paneActive
                        dark: Theme.dark
                        reduceMotion: Appearance.reduceMotion
                    }
                    PixelText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: Settings.query.length > 0 ? "No components found" : "A quiet workspace"
                        pixel: 2
                        color: Theme.ink
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: Settings.query.length > 0 ? "Try another name or clear your search."
                                                        : "Turn on a component in All to see it here."
                        font: PixelType.body(12)
                        color: Theme.textSecondary
                    }
                    PixelButton {
                        objectName: "emptyAction"
                        anchors.horizontalCenter: parent.horizontalCenter
                        prominent: true
                        text: Settings.query.length > 0 ? "Clear search" : "Explore all components"
                        onClicked: {
                            if (Settings.query.length > 0)
                                Settings.query = ""
                            else
                                Settings.showOnOnly = false
                        }
                    }
                }
                Repeater {
                    model: root.groups
                    delegate: Column {
                        id: section
                        required property var modelData
                        readonly property color accent: Theme.accent(modelData.title)
                        width: sections.width
                        spacing: 13
                        Row {
                            topPadding: 2
                            spacing: 8
                            width: parent.width
                            Text {
                                id: heading
                                text: section.modelData.title
                                font.family: PixelType.label(9.5).family
                                font.pixelSize: PixelType.label(9.5).pixelSize
                                font.weight: PixelType.label(9.5).weight
                                font.letterSpacing: 1
                                color: Theme.textSecondary
                            }
                            Text {
                                id: count
                                text: section.modelData.components.length < 10 ? "0" + section.modelData.components.length
                                                                              : "" + section.modelData.components.length
                                font: PixelType.mono(9.5, PixelType.Medium)
                                color: section.accent
                            }
                            Rectangle {
                                anchors.verticalCenter: heading.verticalCenter
                                width: parent.width - heading.width - count.width - 16
                                height: 1
                                color: Qt.rgba(section.accent.r, section.accent.g, section.accent.b, 0.8)
                            }
                        }
                        ComponentGrid {
                            width: parent.width
                            spacing: 12
                            Repeater {
                                model: section.modelData.components
                                delegate: ComponentCard {
                                    required property var modelData
                                    objectName: "card-" + modelData.id
                                    TourTarget.name: modelData.id === "agentLight" ? "componentCard" : "catalog-" + modelData.id
                                    component: modelData
                                    isOn: Settings.enabled.indexOf(modelData.id) >= 0
                                    paneActive: root.paneActive
                                    onToggled: Settings.setOn(modelData.id, !Settings.isOn(modelData.id))
                                    onOpened: root.openDetail(modelData.id)
                                }
                            }
                        }
                    }
                }
                Column {
                    visible: Custom.shown || root.offersCreation
                    width: sections.width
                    spacing: 13
                    Row {
                        topPadding: 2
                        spacing: 8
                        width: parent.width
                        Text {
                            id: customHeading
                            text: "CUSTOM"
                            font.family: PixelType.label(9.5).family
                            font.pixelSize: PixelType.label(9.5).pixelSize
                            font.weight: PixelType.label(9.5).weight
                            font.letterSpacing: 1
                            color: Theme.textSecondary
                        }
                        Text {
                            id: customCount
                            readonly property int n: Custom.components.length + Custom.invalid.length
                            text: n < 10 ? "0" + n : "" + n
                            font: PixelType.mono(9.5, PixelType.Medium)
                            color: Theme.textSecondary
                        }
                        Rectangle {
                            anchors.verticalCenter: customHeading.verticalCenter
                            width: parent.width - customHeading.width - customCount.width - 16
                            height: 1
                            color: Qt.rgba(Theme.textSecondary.r, Theme.textSecondary.g, Theme.textSecondary.b, 0.8)
                        }
                    }
                    ComponentGrid {
                        width: parent.width
                        spacing: 12
                        Repeater {
                            model: Custom.components
                            delegate: CustomComponentCard {
                                required property var modelData
                                objectName: "custom-" + modelData.id
                                component: modelData
                            }
                        }
                        MakeYourOwnCard {
                            id: makeYourOwnCard
                            objectName: "makeYourOwnCard"
                            visible: root.offersCreation
                            onAction: Settings.showMakeYourOwn = true
                        }
                        AddScreenCard {
                            objectName: "addScreenCard"
                            TourTarget.name: "addScreen"
                            visible: root.offersCreation
                            enabled: Screens.canCreateAnother
                            onAction: Screens.createScreen()
                        }
                        Repeater {
                            model: Custom.invalid
                            delegate: InvalidComponentCard {
                                required property var modelData
                                objectName: "invalid-" + modelData.id
                                failure: modelData
                            }
                        }
                    }
                }
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.showingDetail
        sourceComponent: ComponentDetailPage {
            componentID: Settings.detailComponent
            paneActive: root.paneActive
            onBack: root.closeDetail()
        }
    }
}
