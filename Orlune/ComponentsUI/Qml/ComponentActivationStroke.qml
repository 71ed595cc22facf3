import QtQuick
import Orlune.Kit

// The "on" outline of cards and detail headers: a line that runs round the shape while the component is on.
Item {
    id: root
    property bool isOn: false
    property color color: Theme.gold
    property real radius: 14
    /// Above 0, the outline is the kit's cut-corner shape instead of the rounded one.
    property real cut: 0

    SpringMotion {
        id: traced
        target: root.isOn ? 1 : 0
        reduceMotion: Appearance.reduceMotion
    }
    PixelShape {
        anchors.fill: parent
        visible: root.cut > 0 && opacity > 0.01
        cut: root.cut
        border: root.color
        opacity: traced.value
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 0.5
        visible: root.cut <= 0 && opacity > 0.01
        radius: root.radius
        color: "transparent"
        border.width: 1
        border.color: root.color
        opacity: traced.value
    }
}
