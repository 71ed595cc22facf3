import QtQuick
import Orlune.Kit

// A sentence whose "{placeholder}" words are live controls: `chips` maps each placeholder, braces included, to a
// Component. The sentence's font and colour are this item's.
FlowLayout {
    id: root
    property string text
    property var chips: ({})
    property font font: PixelType.body(13)
    property color color: Theme.ink
    lineSpacing: 5

    Repeater {
        model: Kit.chipPieces(root.text, Object.keys(root.chips))
        delegate: Loader {
            required property var modelData
            property bool inlineSeparator: modelData.kind === "space"
            property bool inlinePunctuation: modelData.punctuation
            baselineOffset: item ? item.baselineOffset : 0
            sourceComponent: modelData.kind === "chip" ? root.chips[modelData.text] : word
            Component {
                id: word
                Text { text: modelData.text; font: root.font; color: root.color; textFormat: Text.PlainText }
            }
        }
    }
}
