import QtQuick
import Orlune.Kit
import Orlune.Components

// A component folder that did not load: its name, what is wrong, and how to get it fixed.
Item {
    id: root
    property var failure: ({})
    implicitHeight: Math.max(CardMetrics.cardMinHeight, buttons.y + buttons.height + 14)
    Accessible.name: failure.id || ""

    Rectangle {
        anchors.fill: parent
        radius: CardMetrics.radius
        color: Theme.card
        border.width: 1
        border.color: Qt.rgba(1, 0.58, 0, 0.45)
    }
    PixelShape {
        id: tile
        x: 14; y: 14
        width: 56; height: 56
        cut: 4
        fill: Qt.rgba(1, 0.58, 0, 0.1)
        border: "transparent"
        Symbol { anchors.centerIn: parent; width: 22; height: 22; name: "exclamationmark.triangle"; color: Qt.rgba(1, 0.58, 0, 0.9) }
    }
    Text {
        id: title
        x: 14; y: tile.y + tile.height + 10
        width: root.width - 28
        text: root.failure.id || ""
        font: PixelType.name(15)
        color: Theme.ink
        elide: Text.ElideRight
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
        color: Qt.rgba(1, 0.58, 0, 0.85)
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    Flow {
        id: buttons
        x: 14
        anchors.top: message.bottom; anchors.topMargin: 10
        width: root.width - 28
        spacing: 6
        PixelButton { text: "Copy Fix Prompt"; onClicked: Custom.copyFixPrompt(root.failure.id) }
        PixelButton { text: "Reveal in Finder"; onClicked: Custom.revealFolder(root.failure.id) }
        PixelButton { text: "Remove"; onClicked: Custom.remove(root.failure.id) }
    }
}
