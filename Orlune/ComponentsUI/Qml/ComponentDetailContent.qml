import QtQuick
import Orlune.Kit
import Orlune.Components
import Orlune.Guide

// The body of a detail page: the sentence with its live options, the helper or unsupported note, the notice and
// Restore Defaults.
Column {
    id: root
    property string componentID
    readonly property var component: Settings.definition(componentID)
    readonly property var chipList: { Detail.revision; return Detail.chips(componentID) }
    // During the tour the example's page only practises: its minutes are the tour's own, never the stored option.
    readonly property bool tourVariant: Guide.isPresented && componentID === "agentLight"
    spacing: 18

    function chipMap() {
        const map = {}
        for (const chip of chipList)
            map[chip.token] = chip.kind === "value" ? valueChip : cycleChip
        return map
    }
    function chipFor(token) {
        for (const chip of chipList)
            if (chip.token === token)
                return chip
        return null
    }

    Component {
        id: valueChip
        InlineValueChip {
            // The sentence's loader carries the placeholder this chip stands for.
            readonly property string token: parent && parent.modelData ? parent.modelData.text : ""
            readonly property var spec: root.chipFor(token) || ({})
            values: spec.values || [0]
            format: spec.format || 0
            value: spec.value || 0
            accessibilityName: spec.accessibilityName || "Value"
            onEdited: v => Detail.setValue(root.componentID, token, v)
        }
    }
    Component {
        id: cycleChip
        InlineCycleChip {
            readonly property string token: parent && parent.modelData ? parent.modelData.text : ""
            readonly property var spec: root.chipFor(token) || ({})
            options: spec.options || []
            selection: spec.selection
            onSelected: v => Detail.setChoice(spec.key, v)
        }
    }

    Component {
        id: practiceChip
        InlineValueChip {
            objectName: "practiceChip"
            TourTarget.names: ["inlineOption", "optionEditor"]
            value: Guide.demoMinutes
            onEdited: v => Guide.demoMinutes = v
            values: { const all = []; for (let m = 15; m <= 720; m += 15) all.push(m); return all }
            format: 0
            accessibilityName: "Practice time"
        }
    }
    InlineChipText {
        objectName: "tourSentence"
        visible: root.tourVariant
        TourTarget.name: "componentDetail"
        width: root.width
        text: root.component.detail || ""
        chips: ({ "{value}": practiceChip })
        font: PixelType.body(12.5)
        color: Theme.ink
    }
    Text {
        objectName: "practiceNote"
        visible: root.tourVariant
        width: root.width
        // Drawn 6 points up, so that it sits closer under the practice sentence than the column spaces its items.
        height: implicitHeight - 6
        verticalAlignment: Text.AlignBottom
        text: "Practice only. This value isn't saved and the component stays as it was."
        font: PixelType.body(11.5)
        color: Theme.textTertiary
        wrapMode: Text.WordWrap
    }
    InlineChipText {
        objectName: "detailSentence"
        visible: !root.tourVariant && root.chipList.length > 0
        width: root.width
        text: root.component.detail || ""
        chips: root.chipList.length > 0 ? root.chipMap() : ({})
        font: PixelType.body(12.5)
        color: Theme.ink
    }
    Text {
        objectName: "detailPlainSentence"
        visible: !root.tourVariant && root.chipList.length === 0
        width: root.width
        text: Detail.plainSentence(root.componentID)
        font: PixelType.body(12.5)
        color: Theme.ink
        lineHeight: 1.2
        wrapMode: Text.WordWrap
    }
    Column {
        objectName: "helperNote"
        readonly property var note: { Detail.revision; Permissions.helperReachable; return Detail.helperNote(root.componentID) }
        visible: !root.tourVariant && note.text !== undefined
        width: root.width
        spacing: 4
        Row {
            spacing: 6
            width: parent.width
            Symbol { width: 12; height: 12; name: parent.parent.note.symbol || "lock.shield"; color: Qt.rgba(1, 0.58, 0, 0.9) }
            Text {
                width: parent.width - 18
                text: parent.parent.note.text || ""
                font: PixelType.body(11.5)
                color: Qt.rgba(1, 0.58, 0, 0.9)
                wrapMode: Text.WordWrap
            }
        }
        Text {
            readonly property string reason: { Settings.enabled; return Detail.enablementReason(root.componentID) }
            visible: reason.length > 0
            width: parent.width
            text: reason
            font: PixelType.body(11)
            color: Theme.textSecondary
            wrapMode: Text.WordWrap
        }
    }
    Column {
        objectName: "permissionStatus"
        readonly property var rows: { Permissions.setup; return Permissions.statusRows(root.componentID) }
        visible: !root.tourVariant && rows.length > 0
        width: root.width
        spacing: 8
        Component.onCompleted: if (rows.length > 0) Permissions.refresh()
        Repeater {
            model: parent.rows
            delegate: Row {
                required property var modelData
                width: root.width
                spacing: 8
                Symbol { anchors.verticalCenter: parent.verticalCenter; width: 12; height: 12; name: modelData.granted ? "checkmark.circle" : "info.circle"; color: Theme.textSecondary }
                Text { anchors.verticalCenter: parent.verticalCenter; width: parent.width - 20 - setUp.width - 8; text: modelData.title; font: PixelType.body(12.5); color: Theme.ink; elide: Text.ElideRight }
                PixelButton { id: setUp; visible: !modelData.granted; text: "Set Up"; onClicked: Permissions.setUp(root.componentID) }
            }
        }
        Text {
            visible: root.componentID === "cleaningLock"
            width: root.width
            text: "Granting access never starts a lock. Turn the switch on again when you are ready to lock input."
            font: PixelType.body(11)
            color: Theme.textSecondary
            wrapMode: Text.WordWrap
        }
    }
    Text {
        objectName: "enablementNotice"
        visible: !root.tourVariant && Settings.enablementNotice.length > 0
        width: root.width
        text: Settings.enablementNotice
        font: PixelType.body(11.5)
        color: Theme.goldSoft
        wrapMode: Text.WordWrap
    }
    ComponentOptions {
        visible: !root.tourVariant
        width: root.width
        componentID: root.componentID
    }
    Text {
        objectName: "restoreDefaults"
        visible: { Detail.revision; return !root.tourVariant && Detail.isModified(root.componentID) }
        text: "Restore Defaults"
        font.family: PixelType.body(12, PixelType.Medium).family
        font.pixelSize: PixelType.body(12, PixelType.Medium).pixelSize
        font.underline: true
        color: Theme.textSecondary
        Accessible.role: Accessible.Button
        Accessible.name: text
        MouseArea { anchors.fill: parent; onClicked: Detail.restoreDefaults(root.componentID) }
    }
}
