import QtQuick
import Orlune.Kit

// A vertical scroll view without scroll bars: content that goes on past an edge dissolves into the background
// through a dither, shown only towards content there is to scroll to.
Item {
    id: root
    property real topFade: 28
    property real bottomFade: 64
    property color background: Theme.window
    default property alias content: flick.flickableData
    property alias contentHeight: flick.contentHeight
    property alias contentY: flick.contentY
    signal offsetChanged(real offset)
    readonly property point edges: Kit.edgeState(flick.contentY, flick.contentHeight, flick.height)

    clip: true
    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        boundsBehavior: contentHeight > height ? Flickable.DragOverBounds : Flickable.StopAtBounds
        onContentYChanged: root.offsetChanged(contentY)
    }
    PixelFade {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: root.topFade
        color: root.background
        opacity: root.edges.x
        visible: opacity > 0
    }
    PixelFade {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: root.bottomFade
        bottomEdge: true
        color: root.background
        opacity: root.edges.y
        visible: opacity > 0
    }
}
