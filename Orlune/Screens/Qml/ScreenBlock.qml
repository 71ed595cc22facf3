import QtQuick
import Orlune.Kit
import Orlune.Components
import Orlune.Settings

// One block of a native screen in its card: a note, component switches, or Orlune's status.
PixelPanel {
    id: root
    required property var modelData
    fill: Theme.card
    border: Theme.stroke
    cut: 3
    height: content.implicitHeight

    Column {
        id: content
        width: root.width

        Text {
            visible: root.modelData.kind === "note"
            width: parent.width
            padding: 14
            text: root.modelData.note
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: PixelType.body(12.5)
            color: Theme.ink
        }

        Repeater {
            model: root.modelData.kind === "components" ? root.modelData.rows : []
            delegate: Column {
                required property var modelData
                required property int index
                width: content.width
                Rectangle { visible: index > 0; width: parent.width; height: 1; color: Theme.stroke }
                Item {
                    width: parent.width
                    height: 52
                    Column {
                        visible: modelData.known
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 90
                        spacing: 2
                        Text { text: modelData.name; font: PixelType.body(12.5, PixelType.Medium); color: Theme.ink }
                        Text {
                            width: parent.width
                            text: modelData.tagline
                            elide: Text.ElideRight
                            font: PixelType.body(11)
                            color: Theme.textSecondary
                        }
                    }
                    PixelSwitch {
                        visible: modelData.known
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: 40
                        height: 20
                        isOn: Settings.enabled.indexOf(modelData.id) >= 0
                        Accessible.name: "Enable " + modelData.name
                        onAction: Settings.setOn(modelData.id, !isOn)
                    }
                    Text {
                        visible: !modelData.known
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Component unavailable"
                        font: PixelType.body(11.5)
                        color: Theme.textTertiary
                    }
                }
            }
        }

        Row {
            visible: root.modelData.kind === "status"
            padding: 14
            spacing: 22
            Column {
                spacing: 3
                Text { text: "ORLUNE"; font: PixelType.label(9); color: Theme.textTertiary }
                Text {
                    text: General.appState.armed ? "Armed" : "Off"
                    font: PixelType.body(14, PixelType.Semibold)
                    color: General.appState.armed ? Theme.gold : Theme.ink
                }
            }
            Rectangle { width: 1; height: 28; color: Theme.stroke }
            Column {
                spacing: 3
                Text { text: "COMPONENTS ON"; font: PixelType.label(9); color: Theme.textTertiary }
                Text { text: Settings.onCount; font: PixelType.body(14, PixelType.Semibold); color: Theme.ink }
            }
        }
    }
}
