import QtQuick
import Orlune.Kit
import Orlune.Components

// The option editors below a detail sentence: menus, toggles, the schedule, notes.
Column {
    id: root
    property string componentID
    readonly property var rows: { Detail.revision; return Options.rows(componentID) }
    spacing: 8
    visible: rows.length > 0

    Repeater {
        model: root.rows
        delegate: Loader {
            id: row
            required property var modelData
            width: root.width
            sourceComponent: modelData.kind === "note" ? noteRow
                           : modelData.kind === "cleaningLock" ? lockRow
                           : modelData.kind === "weekdays" ? daysRow
                           : modelData.kind === "times" ? timesRow
                           : modelData.kind === "toggle" ? toggleRow : menuRow
        }
    }

    Component {
        id: noteRow
        Text { text: parent.modelData.text; font: PixelType.body(11.5); color: Theme.textSecondary; wrapMode: Text.WordWrap }
    }
    Component {
        id: lockRow
        Column {
            spacing: 8
            Text { width: parent.width; text: parent.parent.modelData.text; font: PixelType.body(11.5); color: Theme.textSecondary; wrapMode: Text.WordWrap }
            Text {
                objectName: "cleaningLockMessage"
                visible: Settings.cleaningLockMessage.length > 0
                width: parent.width
                text: Settings.cleaningLockMessage
                font: PixelType.body(12)
                color: Theme.goldSoft
                wrapMode: Text.WordWrap
                Accessible.name: text
            }
        }
    }
    Component {
        id: menuRow
        Item {
            readonly property var spec: parent.modelData
            height: menu.implicitHeight + 18
            PixelShape { anchors.fill: parent; cut: 3; fill: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.05); border: "transparent" }
            PixelMenu {
                id: menu
                x: 12; y: 9
                width: parent.width - 24 - (preview.visible ? preview.width + 8 : 0)
                title: parent.spec.title
                options: parent.spec.options
                selection: parent.spec.selection
                onSelected: value => Options.choose(parent.spec.key, value)
            }
            PixelButton {
                id: preview
                visible: parent.spec.kind === "sound"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "Preview"
                onClicked: Options.previewSound()
            }
        }
    }
    Component {
        id: toggleRow
        Item {
            readonly property var spec: parent.modelData
            height: 40
            PixelShape { anchors.fill: parent; cut: 3; fill: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.05); border: "transparent" }
            Text { x: 12; anchors.verticalCenter: parent.verticalCenter; text: parent.spec.title; font: PixelType.body(13); color: Theme.ink }
            PixelSwitch {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                isOn: parent.spec.value
                Accessible.name: parent.spec.title
                onAction: Options.choose(parent.spec.key, !parent.spec.value)
            }
        }
    }
    Component {
        id: timesRow
        Item {
            readonly property var spec: parent.modelData
            height: 40
            PixelShape { anchors.fill: parent; cut: 3; fill: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.05); border: "transparent" }
            Row {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Repeater {
                    model: [{ key: "armOnSchedule.start", value: parent.parent.spec.start, name: "Start (HH:mm)" },
                            { key: "armOnSchedule.end", value: parent.parent.spec.end, name: "End (HH:mm)" }]
                    delegate: Row {
                        required property var modelData
                        required property int index
                        spacing: 8
                        Text { visible: index === 1; anchors.verticalCenter: parent.verticalCenter; text: "to"; font: PixelType.body(13); color: Theme.textSecondary }
                        Item {
                            width: 90; height: 26
                            PixelShape { anchors.fill: parent; cut: 2; fill: Theme.sidebar; border: field.activeFocus ? Theme.gold : Theme.stroke }
                            TextInput {
                                id: field
                                anchors.fill: parent
                                anchors.margins: 6
                                text: modelData.value
                                font: PixelType.body(13)
                                color: Theme.ink
                                Accessible.name: modelData.name
                                onTextEdited: Options.setText(modelData.key, text)
                            }
                        }
                    }
                }
            }
        }
    }
    Component {
        id: daysRow
        Item {
            readonly property var spec: parent.modelData
            height: 40
            PixelShape { anchors.fill: parent; cut: 3; fill: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.05); border: "transparent" }
            Row {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Repeater {
                    model: parent.parent.spec.days
                    delegate: PixelCheckToggle {
                        required property var modelData
                        text: modelData.label
                        checked: modelData.on
                        onToggled: Options.setWeekday(modelData.day, !modelData.on)
                    }
                }
            }
        }
    }
}
