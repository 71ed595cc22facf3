import QtQuick
import Orlune.Kit
import Orlune.Settings

// What Orlune is, on one page of fixed text.
Item {
    id: root
    /// The panes start below the shell's header, which grows when its subtitle wraps.
    property real headerBottom: 82
    Item { id: strip; width: parent.width; height: Math.max(82, root.headerBottom) }
    EdgeScrollView {
        id: scroll
        anchors { top: strip.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        contentHeight: content.height + 14 + 96
        Column {
            id: content
            x: 28
            y: 14
            width: scroll.width - 56
            spacing: 16
            Row {
                spacing: 14
                AppIcon { width: 64; height: 64 }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text { text: "Orlune"; font: PixelType.name(16.1); color: Theme.ink }
                    Text { objectName: "caption"; text: General.version; font: PixelType.body(11.5); color: Theme.textSecondary }
                }
            }
            Text {
                width: parent.width
                text: Words.say("It keeps your Mac awake with the lid closed, so long downloads, renders, builds and agent sessions keep running while the machine stays shut.")
                font: PixelType.body(12.5)
                lineHeight: 1.2
                color: Theme.textSecondary
                wrapMode: Text.WordWrap
            }
            PixelPanel {
                width: parent.width
                height: features.height + 28
                cut: 4
                Column {
                    id: features
                    x: 14; y: 14
                    width: parent.width - 28
                    spacing: 6
                    Repeater {
                        model: [Words.say("Holds the power assertions that stop lid-close sleep"),
                                "Darkens the built-in display while a session is held",
                                "Opt-in components for power, security, connections and agents",
                                Words.say("Runs entirely on your Mac; no telemetry leaves the app")]
                        delegate: Row {
                            required property string modelData
                            spacing: 6
                            Symbol { anchors.verticalCenter: parent.verticalCenter; width: 12; height: 12; name: "checkmark.seal"; color: Theme.textSecondary }
                            Text { text: parent.modelData; font: PixelType.body(12); color: Theme.textSecondary }
                        }
                    }
                }
            }
        }
    }
}
