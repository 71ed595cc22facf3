import QtQuick
import Orlune.Kit
import Orlune.Components
import Orlune.Screens

// The pane switcher floating over the bottom of the panes.
Item {
    id: root
    // The custom screens sit between the catalogue and the application's own panes.
    readonly property var items: [{ id: "components", title: "Components", icon: "square.grid.2x2" }]
        .concat(Screens.tabs)
        .concat([{ id: "general", title: "General", icon: "slider.horizontal.3" },
                 { id: "about", title: "About", icon: "info.circle" }])
    // Six tabs and more scroll sideways inside at most 760 points.
    readonly property bool scrolls: items.length >= 6
    implicitWidth: (scrolls ? Math.min(row.implicitWidth, 760) : row.implicitWidth) + 10
    implicitHeight: row.implicitHeight + 10
    z: 40

    PixelShape { anchors.fill: parent; cut: 3; fill: Theme.sidebar; border: Theme.strokeHover }
    Flickable {
        objectName: "tabStrip"
        x: 5; y: 5
        width: root.width - 10
        height: row.implicitHeight
        contentWidth: row.implicitWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        interactive: root.scrolls
        clip: root.scrolls
        Row {
            id: row
            spacing: 3
            Repeater {
                model: root.items
                delegate: Item {
                    id: tab
                    required property var modelData
                    readonly property bool selected: Settings.tab === modelData.id
                    readonly property bool hovered: area.containsMouse
                    objectName: "tab-" + modelData.id
                    width: label.implicitWidth + 22
                    height: label.implicitHeight + 14
                    activeFocusOnTab: true
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData.title
                    Accessible.selected: selected
                    Keys.onSpacePressed: Settings.tab = modelData.id
                    PixelShape {
                        anchors.fill: parent
                        cut: 2
                        fill: tab.selected ? Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, tab.hovered ? 0.18 : 0.13)
                                           : tab.hovered ? Theme.navHover : "transparent"
                        border: tab.activeFocus ? Theme.gold
                                : tab.selected ? Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.82)
                                : tab.hovered ? Theme.hoverOutline : "transparent"
                        borderWidth: tab.activeFocus ? 2 : 1
                    }
                    Row {
                        id: label
                        anchors.centerIn: parent
                        spacing: 7
                        Symbol {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 11; height: 11
                            name: tab.modelData.icon
                            color: tab.selected ? Theme.goldSoft : Theme.ink
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            objectName: "tabTitle"
                            text: tab.modelData.title
                            textFormat: Text.PlainText
                            font: PixelType.body(13, tab.selected ? PixelType.Semibold : PixelType.Medium)
                            color: tab.selected ? Theme.goldSoft : Theme.ink
                        }
                    }
                    MouseArea { id: area; anchors.fill: parent; hoverEnabled: true; onClicked: Settings.tab = tab.modelData.id }
                }
            }
        }
    }
}
