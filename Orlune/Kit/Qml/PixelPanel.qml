import QtQuick
import Orlune.Kit

// A view on a filled, bordered cut-corner rectangle.
Item {
    property color fill: Theme.card
    property color border: Theme.stroke
    property real cut: 3
    default property alias content: holder.data

    PixelShape { anchors.fill: parent; fill: parent.fill; border: parent.border; cut: parent.cut }
    Item { id: holder; anchors.fill: parent }
}
