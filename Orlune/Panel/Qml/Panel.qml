import QtQuick
import Orlune.Kit

// The panel under the status item: the menu, a submenu with its Back row, or the settings, sliding between them.
Item {
    id: root
    width: panel.route === "settings" ? 720 : 320
    height: frame.height
    focus: true

    property int highlight: -1
    readonly property var level: panel.route === "submenu" ? panel.submenuRows : panel.rows
    readonly property int first: panel.route === "submenu" ? -1 : 0
    // On the tour's menu steps its coach sits under the rows.
    readonly property real footerHeight: coach.item ? coach.item.implicitHeight + 6 : 0

    function choosable(i) {
        if (i === -1)
            return panel.route === "submenu"
        const r = level[i]
        return r && !r.separator && !r.status
    }
    function move(step) {
        let i = highlight
        for (let n = 0; n < level.length + 1; ++n) {
            i += step
            if (i < first)
                i = level.length - 1
            if (i >= level.length)
                i = first
            if (choosable(i)) {
                highlight = i
                panel.setHighlight(i === -1 ? -2 : i)
                return
            }
        }
    }
    Connections {
        target: panel
        function onRouteChanged() { root.highlight = -1 }
        function onPresentedChanged() {
            root.highlight = -1
            root.forceActiveFocus()
            if (coach.item)
                coach.item.takeFocus()
        }
    }
    // A pop-up that closes hands the keyboard to the window itself, where no key is heard: it comes back here.
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const window = root.Window.window
            if (window && window.activeFocusItem === window.contentItem)
                root.forceActiveFocus()
        }
    }
    Keys.onPressed: event => {
        const activate = () => { if (highlight !== -1 || panel.route === "submenu") panel.activate(highlight) }
        switch (event.key) {
        case Qt.Key_Escape:
            // The settings walk back a level of their own first, where the keyboard is anywhere in the panel.
            if (panel.route === "settings" && settingsLoader.item && settingsLoader.item.stepBack
                    && settingsLoader.item.stepBack())
                break
            panel.route === "menu" ? panel.dismiss() : panel.back()
            break
        case Qt.Key_Up: move(-1); break
        case Qt.Key_Down: move(1); break
        case Qt.Key_Left: panel.back(); break
        case Qt.Key_Right:
            if (highlight >= 0 && level[highlight] && level[highlight].hasSubmenu)
                panel.activate(highlight)
            break
        case Qt.Key_Return: case Qt.Key_Enter: case Qt.Key_Space: activate(); break
        default: return
        }
        event.accepted = true
    }

    SpringMotion { id: opening; preset: SpringMotion.Sheet; reduceMotion: Appearance.reduceMotion; target: panel.presented ? 1 : 0 }
    SpringMotion { id: slide; preset: SpringMotion.Navigation; reduceMotion: Appearance.reduceMotion; target: panel.route === "submenu" ? 1 : 0 }

    Item {
        id: frame

        width: root.width
        height: panel.route === "settings" ? 560
            : Math.round(menuLevel.height * (1 - slide.value) + submenuLevel.height * slide.value) + 12 + root.footerHeight
        transformOrigin: Item.Top
        scale: 0.94 + 0.06 * opening.value
        opacity: Math.min(1, opening.value * 1.6)

        PixelShape { anchors.fill: parent; cut: 4; fill: Theme.window; border: Theme.strokeHover }

        Item {
            objectName: "menuView"
            anchors.fill: parent
            anchors.margins: 6
            anchors.bottomMargin: 6 + root.footerHeight
            clip: true
            visible: panel.route !== "settings"

            Column {
                id: menuLevel
                width: parent.width
                x: -slide.value * parent.width
                Repeater {
                    model: panel.rows
                    delegate: MenuRow {
                        required property var modelData
                        required property int index
                        item: modelData
                        tourLit: panel.tourRows.indexOf(modelData.identifier || "") >= 0
                        highlighted: panel.route === "menu" && root.highlight === index
                        onHovered: { root.highlight = index; panel.setHighlight(index) }
                        onChosen: panel.activate(index)
                    }
                }
            }
            Column {
                id: submenuLevel
                width: parent.width
                x: (1 - slide.value) * parent.width
                MenuRow {
                    back: true
                    item: ({})
                    highlighted: root.highlight === -1 && panel.route === "submenu" && hoveredBack
                    property bool hoveredBack: false
                    onHovered: { hoveredBack = true; root.highlight = -1; panel.setHighlight(-2) }
                    onChosen: panel.back()
                }
                Text {
                    x: 28
                    text: panel.submenuTitle
                    font: PixelType.label(10)
                    color: Theme.section
                    height: implicitHeight + 4
                }
                Repeater {
                    model: panel.submenuRows
                    delegate: MenuRow {
                        required property var modelData
                        required property int index
                        item: modelData
                        tourLit: panel.tourRows.indexOf(modelData.identifier || "") >= 0
                        highlighted: panel.route === "submenu" && root.highlight === index
                        onHovered: { root.highlight = index; panel.setHighlight(index) }
                        onChosen: panel.activate(index)
                    }
                }
            }
        }
        Loader {
            id: coach
            objectName: "tourMenuCoach"
            x: 6
            width: parent.width - 12
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 6
            active: panel.tourCoach && panel.route !== "settings"
            source: "qrc:/Orlune/Guide/HighlightTourCoach.qml"
            onLoaded: {
                item.compact = true
                item.takeFocus()
            }
        }
        Loader {
            id: settingsLoader
            anchors.fill: parent
            anchors.margins: 1
            objectName: "settingsLoader"
            // Made once, before it is first asked for, and kept: opening the settings only shows them.
            active: panel.settingsSource.toString() !== ""
            visible: panel.route === "settings"
            source: panel.settingsSource
        }
    }
}
