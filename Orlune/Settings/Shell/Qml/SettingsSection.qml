import QtQuick
import Orlune.Kit

// A titled panel of General's rows.
Column {
    id: root
    property string title
    default property alias content: holder.data
    spacing: 8
    Text {
        text: root.title
        font.family: PixelType.label(9.5).family
        font.pixelSize: PixelType.label(9.5).pixelSize
        font.weight: PixelType.label(9.5).weight
        font.letterSpacing: 1
        color: Theme.section
    }
    PixelPanel {
        width: root.width
        height: holder.childrenRect.height
        cut: 4
        Column { id: holder; width: parent.width }
    }
}
