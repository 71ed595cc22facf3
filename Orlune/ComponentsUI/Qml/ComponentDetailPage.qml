import QtQuick
import Orlune.Kit
import Orlune.Components

// The page of one built-in component: the back row, the header with its switch, then its options.
Item {
    id: root
    property string componentID
    property bool paneActive: true
    readonly property var component: Settings.definition(componentID)
    readonly property bool isOn: Settings.enabled.indexOf(componentID) >= 0
    // While the card morphs into the header, the morph draws the header and fades the rest of the page in.
    property bool showsHeader: true
    property bool allowsBackShortcut: true
    property real contentProgress: 1
    property real navigationProgress: 1
    property real backgroundProgress: 1
    signal back

    Rectangle {
        anchors.fill: parent
        color: Theme.window
        opacity: root.backgroundProgress
    }
    Item {
        id: backRow
        objectName: "detailBack"
        x: CardMetrics.pageInset
        y: 34
        width: backLabel.implicitWidth + 18
        height: 24
        opacity: root.navigationProgress
        enabled: root.allowsBackShortcut
        readonly property color tint: Kit.mix(Theme.textSecondary, Theme.ink, backHover.value)
        Accessible.role: Accessible.Button
        Accessible.name: backLabel.text
        SpringMotion { id: backHover; target: backArea.containsMouse ? 1 : 0; reduceMotion: Appearance.reduceMotion }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Symbol { anchors.verticalCenter: parent.verticalCenter; width: 10; height: 10; name: "chevron.left"; color: backRow.tint }
            Text { id: backLabel; text: "All Components"; font: PixelType.body(12.5, PixelType.Medium); color: backRow.tint }
        }
        MouseArea { id: backArea; anchors.fill: parent; hoverEnabled: true; onClicked: root.back() }
    }

    Item {
        id: header
        objectName: "detailHeader"
        x: CardMetrics.pageInset
        y: CardMetrics.headerTop
        width: Math.max(root.width - 2 * CardMetrics.pageInset, 320)
        height: CardMetrics.headerHeight
        opacity: root.showsHeader ? 1 : 0
        // The name and tagline stop short of the switch, but never get narrower than 120.
        readonly property real textWidth: Math.max(width - CardMetrics.headerTextX - CardMetrics.cardPadding - CardMetrics.switchWidth - 16, 120)
        Rectangle {
            anchors.fill: parent
            radius: CardMetrics.radius
            color: Theme.card
            border.width: 1
            border.color: Theme.stroke
        }
        ComponentActivationStroke {
            anchors.fill: parent
            isOn: root.isOn
            radius: CardMetrics.radius
            color: Qt.rgba(Theme.accent(root.component.category || "").r, Theme.accent(root.component.category || "").g,
                           Theme.accent(root.component.category || "").b, 0.55)
        }
        ComponentSprite {
            x: CardMetrics.headerIconX
            y: CardMetrics.headerIconTop
            width: CardMetrics.iconSize
            height: CardMetrics.iconSize
            componentId: root.componentID
            isOn: root.isOn
            paneActive: root.paneActive
            dark: Theme.dark
            reduceMotion: Appearance.reduceMotion
        }
        Text {
            x: CardMetrics.headerTextX
            y: CardMetrics.headerTitleTop
            width: header.textWidth
            text: root.component.name || ""
            font: PixelType.name(16)
            color: Theme.ink
            elide: Text.ElideRight
        }
        Text {
            x: CardMetrics.headerTextX
            y: CardMetrics.headerTaglineTop
            width: header.textWidth
            text: root.component.tagline || ""
            font: PixelType.body(12.5)
            color: Theme.textSecondary
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        PixelSwitch {
            objectName: "detailSwitch"
            x: header.width - CardMetrics.cardPadding - width
            y: CardMetrics.headerSwitchTop
            isOn: root.isOn
            Accessible.name: "Enable " + (root.component.name || "")
            onAction: Settings.setOn(root.componentID, !Settings.isOn(root.componentID))
        }
    }

    EdgeScrollView {
        id: scroll
        anchors { left: parent.left; right: parent.right }
        y: header.y + header.height
        height: root.height - y
        topFade: 24
        bottomFade: 68
        opacity: root.contentProgress
        // While it fades in or out it is drawn once and then only copied.
        layer.enabled: root.contentProgress < 1
        contentHeight: content.height + 24 + 96
        ComponentDetailContent {
            id: content
            x: CardMetrics.pageInset
            y: 24
            width: scroll.width - 2 * CardMetrics.pageInset
            componentID: root.componentID
        }
    }
}
