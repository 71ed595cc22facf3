import QtQuick
import Orlune.Kit

// The kit's indeterminate progress indicator, at the small control size: eight pixels round a ring, a bright one
// going round with a fading tail. It steps only while it runs and is shown, so a hidden one costs nothing.
Item {
    id: root
    property bool running: true
    property color color: Theme.textSecondary
    /// The pixel that is brightest now, 0 to 7 clockwise from the top.
    readonly property int step: ticks % 8
    property int ticks: 0
    // Where the pixels sit, clockwise from the top, on a ring 15 points across.
    readonly property var ring: [[6, 0], [10, 2], [12, 6], [10, 10], [6, 12], [2, 10], [0, 6], [2, 2]]

    implicitWidth: 16
    implicitHeight: 16
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "In progress"

    Timer {
        interval: 90
        repeat: true
        running: root.running && root.visible
        onTriggered: root.ticks += 1
    }
    Repeater {
        model: 8
        delegate: Rectangle {
            required property int index
            // How many steps behind the bright pixel this one is.
            readonly property int behind: (root.step - index + 8) % 8
            width: 3
            height: 3
            x: Math.floor((root.width - 15) / 2) + root.ring[index][0]
            y: Math.floor((root.height - 15) / 2) + root.ring[index][1]
            color: root.color
            opacity: root.running ? Math.max(0.2, 1 - behind * 0.2) : 0.2
        }
    }
}
