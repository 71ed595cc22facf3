import QtQuick
import Orlune.Kit

// The "on" outline of cards and detail headers: a line that runs round the shape while the component is on.
Item {
    id: root
    property bool isOn: false
    property color color: Theme.gold
    property real radius: 14

    SpringMotion {
        id: traced
        target: root.isOn ? 1 : 0
        reduceMotion: Appearance.reduceMotion
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 0.5
        radius: root.radius
        color: "transparent"
        border.width: 1
        border.color: root.color
        opacity: traced.value
        visible: opacity > 0.01
    }
}
