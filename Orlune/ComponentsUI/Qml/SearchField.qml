import QtQuick
import Orlune.Kit
import Orlune.Components

// The catalogue's search: edits the query as typed, with a clear button or the keycap hint.
Item {
    id: root
    property alias input: field
    implicitWidth: 238
    implicitHeight: 36

    PixelShape {
        anchors.fill: parent
        cut: 2
        fill: Theme.sidebar
        border: field.activeFocus ? Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.6) : Theme.stroke
    }
    Row {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 9
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            width: 12; height: 12
            name: "magnifyingglass"
            color: Theme.textTertiary
        }
        TextInput {
            id: field
            objectName: "searchInput"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 12 - 18 - hint.width
            text: Settings.query
            font: PixelType.body(13)
            color: Theme.ink
            selectionColor: Theme.goldSoft
            clip: true
            Accessible.name: "Search components"
            onTextEdited: Settings.query = text
            Text {
                visible: field.text.length === 0
                text: "Find a component…"
                font: field.font
                color: Theme.textTertiary
            }
        }
        Item {
            id: hint
            anchors.verticalCenter: parent.verticalCenter
            width: Settings.query.length > 0 ? clear.implicitWidth : keys.implicitWidth
            height: 22
            Text {
                id: clear
                visible: Settings.query.length > 0
                anchors.verticalCenter: parent.verticalCenter
                text: "×"
                font: PixelType.body(14, PixelType.Semibold)
                color: Theme.textTertiary
                Accessible.role: Accessible.Button
                Accessible.name: "Clear search"
                MouseArea { anchors.fill: parent; onClicked: Settings.query = "" }
            }
            Row {
                id: keys
                visible: Settings.query.length === 0
                spacing: 5
                Repeater {
                    model: ["Ctrl", "F"]
                    delegate: Item {
                        required property string modelData
                        width: Math.max(22, cap.implicitWidth + 8); height: 22
                        PixelShape { anchors.fill: parent; cut: 2; fill: Theme.control; border: Theme.strokeHover }
                        Text {
                            id: cap
                            anchors.centerIn: parent
                            text: parent.modelData
                            font: PixelType.mono(11, PixelType.Medium)
                            color: Theme.textSecondary
                        }
                    }
                }
            }
        }
    }
}
