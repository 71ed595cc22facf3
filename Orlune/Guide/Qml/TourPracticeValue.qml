import QtQuick
import Orlune.Kit
import Orlune.Guide

// The tour's stand-in for a real option: the same minutes chip, bound to a value that is never saved.
InlineValueChip {
    id: root
    objectName: "tourPracticeValue"
    value: Guide.demoMinutes
    values: { const all = []; for (let m = 15; m <= 720; m += 15) all.push(m); return all }
    format: 0
    accessibilityName: "Practice time; does not change your settings"
    requestEditing: Tour.practiceEditing
    onEdited: v => Guide.demoMinutes = v
    onEditingChanged: Tour.practiceEditingChanged(editing)
}
