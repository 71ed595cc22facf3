import QtQuick
import Orlune.Kit
import Orlune.Components
import Orlune.Guide
import Orlune.Screens

// The Components tab: the catalogue of built-in components by category, or the detail page of the one open. A
// card opens by morphing into the page's header and closes by morphing back; meanwhile neither the catalogue nor
// the page takes input.
FocusScope {
    id: root
    property bool paneActive: true
    readonly property bool showingDetail: Settings.detailComponent !== ""
    // The cards that make something new show only in the whole catalogue, not in a search or the On filter.
    readonly property bool offersCreation: Settings.query.length === 0 && !Settings.showOnOnly
    readonly property var groups: { Settings.enabled; Settings.query; Settings.showOnOnly; return Settings.visibleGroups() }
    property bool tourOpenedSheet: false

    CardMorphNavigation {
        id: navigation
        settings: Settings
        permissions: Permissions
        detail: Detail
        canvas: root
        // The tour keeps its page, and a morph under way ends when it begins.
        tourPresented: Guide.isPresented
        reduceMotion: Appearance.reduceMotion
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
        function onShowOnOnlyChanged() { list.contentY = 0 }
        function onShowMakeYourOwnAtLaunchChanged() { root.openAskedSheet() }
        // Focus goes back to the card that opened the sheet; a sheet that the tour opened was not opened there.
        function onShowMakeYourOwnChanged() {
            if (Settings.showMakeYourOwn)
                root.tourOpenedSheet = Guide.isPresented
            else if (!root.tourOpenedSheet)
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
        if (!Guide.isPresented || Guide.isMenuTour || !root.visible || root.showingDetail || Guide.stepTarget === "")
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
    // Escape is answered for the whole of the settings (SettingsView), which clears the search that has the keyboard.
    readonly property bool searchFocused: search.input.activeFocus
    function releaseSearch() {
        search.input.focus = false
        root.forceActiveFocus()
    }
    Shortcut {
        sequences: ["Ctrl+F"]
        enabled: root.paneActive && !root.showingDetail && !Guide.isPresented
        onActivated: search.input.forceActiveFocus()
    }

    Item {
        id: catalogue
        anchors.fill: parent
        // Laid out under the page all along, so that a closing morph finds its card where it is now; the page's
        // opaque background hides it from the renderer.
        enabled: !root.showingDetail && !navigation.morphActive
        Accessible.ignored: !enabled
        // Nothing in it moves during a morph, yet the dimming over it changes on every frame: drawn once into a
        // layer, it is then only copied.
        layer.enabled: navigation.morphActive

        // The layer must be opaque where the window shows between the cards.
        Rectangle {
            anchors.fill: parent
            visible: catalogue.layer.enabled
            color: Theme.window
        }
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
                                    id: card
                                    required property var modelData
                                    readonly property bool morphing: navigation.morphActive
                                                                     && navigation.morphComponent === modelData.id
                                    objectName: "card-" + modelData.id
                                    TourTarget.name: modelData.id === "agentLight" ? "componentCard" : "catalog-" + modelData.id
                                    component: modelData
                                    isOn: Settings.enabled.indexOf(modelData.id) >= 0
                                    // Still under a page or a morph.
                                    paneActive: root.paneActive && catalogue.enabled
                                    opacity: morphing ? 0 : 1
                                    enabled: !morphing
                                    Accessible.ignored: morphing
                                    onToggled: Settings.setOn(modelData.id, !Settings.isOn(modelData.id))
                                    onOpened: navigation.openDetail(modelData.id)
                                    Component.onCompleted: navigation.registerCard(modelData.id, card)
                                    Component.onDestruction: navigation.forgetCard(modelData.id, card)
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
                            TourTarget.name: "addComponent"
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

    Rectangle {
        anchors.fill: parent
        visible: navigation.hasSession && opacity > 0
        color: "black"
        opacity: navigation.catalogDim * 0.42
    }
    // One page for each component shown: another component gets a page of its own rather than this one changed
    // under its editors.
    Repeater {
        model: root.showingDetail ? [Settings.detailComponent] : []
        delegate: ComponentDetailPage {
            required property string modelData
            width: root.width
            height: root.height
            enabled: !navigation.morphActive
            componentID: modelData
            paneActive: root.paneActive
            Accessible.ignored: navigation.morphActive
            showsHeader: !navigation.morphActive
            allowsBackShortcut: !Guide.isPresented
            contentProgress: navigation.contentPresence
            navigationProgress: navigation.navigationPresence
            backgroundProgress: navigation.backgroundPresence
            onBack: navigation.closeDetail()
        }
    }
    Loader {
        objectName: "cardMorph"
        anchors.fill: parent
        readonly property var definition: Settings.definition(navigation.morphComponent)
        active: navigation.morphActive && definition.id !== undefined
        sourceComponent: CardMorphOverlay {
            component: parent.definition
            isOn: Settings.enabled.indexOf(navigation.morphComponent) >= 0
            source: navigation.source
            destination: navigation.destination
            closing: navigation.closing
            progress: navigation.progress
            dimsCatalog: false
            paneActive: root.paneActive
        }
    }
    CardMorphClock {
        width: 1
        height: 1
        opacity: 0.001
        running: navigation.animating
        onTick: seconds => navigation.advance(seconds)
    }
}
