import QtQuick
import Orlune.Kit

// Every control of the kit once, in the states that matter, to look at and to check that each draws.
Rectangle {
    id: root
    width: 560
    height: 720
    color: Theme.window
    property int minutes: 45
    property bool screenOn: true

    Column {
        x: 20
        y: 16
        spacing: 14
        width: root.width - 40

        MorphingText { objectName: "title"; text: "Components"; font: PixelType.display(19); color: Theme.ink }
        Text { text: "The kit, light and dark: fonts with marks … — ‹ › → ± ×"; font: PixelType.body(12); color: Theme.textSecondary }
        Row {
            spacing: 10
            PixelButton { text: "Cancel" }
            PixelButton { text: "Install Helper"; prominent: true }
            PixelButton { text: "Disabled"; enabled: false }
            PixelCheckToggle { text: "Battery"; checked: true }
            PixelCheckToggle { text: "Charger" }
            PixelProgressIndicator { anchors.verticalCenter: parent.verticalCenter }
        }
        Row {
            spacing: 14
            PixelSwitch { objectName: "switchOn"; isOn: true }
            PixelSwitch { isOn: false }
            Text { text: "SECTION LABEL"; font: PixelType.label(10); color: Theme.section; anchors.verticalCenter: parent.verticalCenter }
            Text { text: "12:45 3/8"; font: PixelType.mono(11.5); color: Theme.ink; anchors.verticalCenter: parent.verticalCenter }
            PixelText { text: "No components"; pixel: 2; color: Theme.ink }
        }
        PixelSwitchToggle { width: 360; text: "Guard the battery"; isOn: root.screenOn; onAction: root.screenOn = !root.screenOn }
        PixelMenu {
            width: 360
            title: "Appearance"
            options: [{ label: "System", value: "system" }, { label: "Light", value: "light" }, { label: "Dark", value: "dark" }]
            selection: Appearance.choice
        }
        InlineChipText {
            width: root.width - 40
            text: "Keeps the built-in display awake while an agent is working, so the screen stays {screen} with the lid shut. Turns the display off {value} after they stop."
            chips: ({ "{value}": valueChip, "{screen}": cycleChip })
            Component { id: valueChip; InlineValueChip { values: [1, 2, 5, 10, 15, 30, 45, 60, 90]; format: InlineValueModel.Minutes; value: root.minutes; onEdited: v => root.minutes = v } }
            Component { id: cycleChip; InlineCycleChip { options: [{ label: "on", value: true }, { label: "off", value: false }]; selection: root.screenOn; onSelected: v => root.screenOn = v } }
        }
        Row {
            spacing: 8
            Repeater {
                model: ["keepAwake", "agentLight", "homeServer", "fanBoost", "capsLock", "armOnWiFi", "sleepTimer", "bagCheck"]
                delegate: Column {
                    required property string modelData
                    required property int index
                    spacing: 4
                    ComponentSprite { width: 56; height: 56; componentId: modelData; isOn: index % 2 === 0; dark: Theme.dark; paneActive: false }
                    ComponentSprite { width: 56; height: 56; componentId: modelData; isOn: index % 2 === 1; isHovered: true; dark: Theme.dark; paneActive: false }
                }
            }
        }
        Row {
            spacing: 10
            Repeater {
                model: ["checkmark.circle.fill", "info.circle", "exclamationmark.triangle.fill", "lock.shield", "square.grid.2x2", "chevron.down", "xmark", "plus", "trash", "magnifyingglass", "sparkles", "no.such.symbol"]
                delegate: Symbol { required property string modelData; name: modelData; color: Theme.ink; width: 18; height: 18 }
            }
        }
        Row {
            spacing: 12
            CustomComponentSprite {
                isOn: true
                dark: Theme.dark
                lines: {
                    const rows = []
                    for (let r = 0; r < 32; ++r) {
                        let row = ""
                        for (let c = 0; c < 32; ++c) {
                            const d = Math.hypot(r - 15.5, c - 15.5)
                            row += d < 6 ? "w" : d < 9 ? "l" : d < 12 ? "s" : d < 14 ? "d" : d < 15 ? "n" : "."
                        }
                        rows.push((r < 10 ? "0" : "") + r + "|" + row)
                    }
                    return rows
                }
            }
            ComponentGrid {
                width: 440
                spacing: 12
                Repeater {
                    model: 4
                    delegate: PixelPanel {
                        required property int index
                        implicitHeight: 20 + index * 6
                        cut: 4
                        fill: Theme.card
                        border: Theme.accent(["AGENTS", "KEYBOARD", "SECURITY", "POWER"][index])
                    }
                }
            }
        }
        EdgeScrollView {
            width: root.width - 40
            height: 110
            contentHeight: list.height
            contentY: 30
            Column {
                id: list
                Repeater {
                    model: 12
                    delegate: PixelPanel {
                        required property int index
                        width: 500; height: 26; cut: 4
                        fill: Theme.card; border: Theme.stroke
                        Text { x: 10; anchors.verticalCenter: parent.verticalCenter; text: "Row " + (index + 1); font: PixelType.body(12); color: Theme.ink }
                    }
                }
            }
        }
    }
}
