import QtQuick
import Orlune.Kit
import Orlune.Components

// A component folder that did not load: its name and its first error. A right-click (or a Control-click) offers the
// prompt that gets it fixed, the folder, and its removal.
Item {
    id: root
    property var failure: ({})
    readonly property bool hovered: area.containsMouse
    readonly property color orange: Qt.rgba(1, 0.58, 0, 1)
    implicitHeight: Math.max(150, message.y + message.implicitHeight + 14)
    Accessible.role: Accessible.Button
    Accessible.name: failure.id || ""

    SpringMotion { id: hover; target: root.hovered ? 1 : 0; reduceMotion: Appearance.reduceMotion }
    PixelShape {
        anchors.fill: parent
        cut: 4
        fill: Kit.mix(Theme.card, Theme.cardHover, hover.value)
        border: Qt.rgba(root.orange.r, root.orange.g, root.orange.b, 0.3 + 0.3 * hover.value)
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton || (mouse.modifiers & (Qt.ControlModifier | Qt.MetaModifier)))
                actions.openAt(area, Qt.point(mouse.x, mouse.y))
        }
    }
    PixelShape {
        id: tile
        x: 16; y: 16
        width: 56; height: 56
        cut: 4
        fill: Qt.rgba(root.orange.r, root.orange.g, root.orange.b, 0.1)
        border: "transparent"
        Symbol { anchors.centerIn: parent; width: 22; height: 22; name: "exclamationmark.triangle"; color: Qt.rgba(root.orange.r, root.orange.g, root.orange.b, 0.9) }
    }
    Text {
        id: title
        x: 14
        y: Math.max(82, root.height - 14 - message.implicitHeight - 3 - height)
        width: root.width - 28
        text: root.failure.id || ""
        textFormat: Text.PlainText
        font: PixelType.name(14.5)
        color: Theme.ink
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Text {
        id: message
        objectName: "invalidMessage"
        x: 14
        anchors.top: title.bottom; anchors.topMargin: 3
        width: root.width - 28
        text: root.failure.message || ""
        textFormat: Text.PlainText
        font: PixelType.body(11.5)
        color: Qt.rgba(root.orange.r, root.orange.g, root.orange.b, 0.85)
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    PixelContextMenu {
        id: actions
        objectName: "invalidActions"
        actions: [{ text: "Copy Fix Prompt" }, { text: Words.say("Reveal in Finder") }, { separator: true },
                  { text: "Remove", destructive: true }]
        onTriggered: index => {
            if (index === 0)
                Custom.copyFixPrompt(root.failure.id)
            else if (index === 1)
                Custom.revealFolder(root.failure.id)
            else if (index === 3)
                Custom.remove(root.failure.id)
        }
    }
}
