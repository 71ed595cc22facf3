import QtQuick
import Orlune.Kit
import Orlune.Components
import Orlune.Guide

// The tour's example page: the component's sentence with a practice value in place of its stored option, so the
// user can try the editor without changing anything.
Column {
    id: root
    property string componentID
    readonly property var component: Settings.definition(componentID)
    // Every quarter hour up to twelve hours.
    readonly property var practiceValues: Array.from({ length: 48 }, (_, i) => (i + 1) * 15)
    spacing: 12

    Component {
        id: practiceChip
        InlineValueChip {
            objectName: "practiceChip"
            TourTarget.names: ["inlineOption", "optionEditor"]
            values: root.practiceValues
            format: 0
            value: Guide.demoMinutes
            accessibilityName: "Practice time"
            onEdited: v => Guide.demoMinutes = v
        }
    }
    InlineChipText {
        objectName: "practiceSentence"
        TourTarget.name: "componentDetail"
        width: root.width
        text: root.component.detail || ""
        chips: ({ "{value}": practiceChip })
        font: PixelType.body(12.5)
        color: Theme.ink
    }
    Text {
        width: root.width
        text: "Practice only. This value isn't saved and the component stays as it was."
        font: PixelType.body(11.5)
        color: Theme.textTertiary
        wrapMode: Text.WordWrap
    }
}
