import QtQuick
import Orlune.Kit

// The kit's push button, plain or gold.
Item {
    id: root
    property string text
    property bool prominent: false
    /// A symbol before the text, or none.
    property string icon
    readonly property bool hovered: area.containsMouse
    readonly property bool pressed: area.pressed
    signal clicked

    implicitWidth: face.implicitWidth + 20
    implicitHeight: label.implicitHeight + 10
    activeFocusOnTab: true
    opacity: enabled ? 1 : 0.75
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: clicked()
    Keys.onSpacePressed: clicked()
    Keys.onReturnPressed: clicked()

    SpringMotion { id: hover; target: root.hovered ? 1 : 0; reduceMotion: Appearance.reduceMotion }
    SpringMotion { id: press; target: root.pressed ? 1 : 0; reduceMotion: Appearance.reduceMotion }

    PixelShape {
        anchors.fill: parent
        cut: 2
        borderWidth: root.activeFocus ? 2 : 1
        fill: root.prominent
            ? Kit.mix(Kit.mix(Theme.gold, Theme.goldSoft, hover.value), Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.82), press.value)
            : Kit.mix(Kit.mix(Theme.control, Theme.controlHover, hover.value), Theme.controlPressed, press.value)
        border: root.activeFocus ? Theme.gold
            : root.prominent ? Qt.rgba(Theme.goldSoft.r, Theme.goldSoft.g, Theme.goldSoft.b, 0.85)
            : Kit.mix(Theme.strokeHover, Theme.cardHoverBorder, hover.value)
    }
    // The gold focus border would vanish into a gold face: there the focus rings the button, a pixel clear of it.
    PixelShape {
        anchors.fill: parent
        anchors.margins: -3
        visible: root.activeFocus && root.prominent
        cut: 3
        fill: "transparent"
        border: Theme.gold
        borderWidth: 2
    }
    Row {
        id: face
        anchors.centerIn: parent
        spacing: 5
        Symbol {
            visible: root.icon.length > 0
            anchors.verticalCenter: parent.verticalCenter
            width: 11
            height: 11
            name: root.icon
            color: label.color
        }
        Text {
            id: label
            text: root.text
            font: PixelType.body(12, PixelType.Medium)
            color: root.prominent ? Theme.accentInk : Theme.ink
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }
}
