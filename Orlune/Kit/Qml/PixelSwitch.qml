import QtQuick
import Orlune.Kit

// The kit's on/off switch. It never owns its state: every gesture asks once through `action`, and the owner
// builds it again with the new `isOn`.
Item {
    id: root
    property bool isOn: false
    signal action
    readonly property real travel: width - 14 - 4
    property real dragTranslation: NaN

    implicitWidth: 40
    implicitHeight: 20
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.checkable: true
    Accessible.checked: isOn
    Accessible.description: isOn ? qsTr("on") : qsTr("off")
    Accessible.onPressAction: action()
    Accessible.onToggleAction: action()
    Keys.onSpacePressed: action()

    SpringMotion { id: hover; target: area.containsMouse ? 1 : 0; reduceMotion: Appearance.reduceMotion }
    SpringMotion { id: lit; target: root.isOn ? 1 : 0; reduceMotion: Appearance.reduceMotion }
    SpringMotion {
        id: knob
        preset: SpringMotion.Control
        reduceMotion: Appearance.reduceMotion || !isNaN(root.dragTranslation)
        target: Kit.knobOffset(root.isOn, isNaN(root.dragTranslation) ? 0 : root.dragTranslation, root.travel)
    }

    PixelShape {
        anchors.fill: parent
        cut: 2
        fill: Kit.mix(Kit.mix(Theme.switchTrack, Theme.switchTrackHover, hover.value), Theme.gold, lit.value)
        border: Kit.mix(Theme.strokeHover, Qt.rgba(Theme.goldSoft.r, Theme.goldSoft.g, Theme.goldSoft.b, 0.9), lit.value)
    }
    // The keyboard's mark, a pixel clear of a track that may be gold itself.
    PixelShape {
        anchors.fill: parent
        anchors.margins: -3
        visible: root.activeFocus
        cut: 3
        fill: "transparent"
        border: Theme.gold
        borderWidth: 2
    }
    Rectangle {
        x: knob.value + 2
        anchors.verticalCenter: parent.verticalCenter
        width: 14
        height: 14
        color: Theme.switchKnob
        border.color: Theme.switchKnobBorder
        border.width: 1
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        // A drag on the switch stays the switch's, also inside a scroll view.
        preventStealing: true
        property real startX: 0
        property bool dragging: false
        onPressed: mouse => { startX = mapToGlobal(mouse.x, 0).x; dragging = false }
        onPositionChanged: mouse => {
            if (!pressed)
                return
            const dx = mapToGlobal(mouse.x, 0).x - startX
            if (!dragging && Math.abs(dx) >= 2)
                dragging = true
            if (dragging)
                root.dragTranslation = dx
        }
        onReleased: mouse => {
            if (dragging) {
                const dx = mapToGlobal(mouse.x, 0).x - startX
                root.dragTranslation = NaN
                if (Kit.switchDesiredState(root.isOn, dx, root.travel) !== root.isOn)
                    root.action()
            } else {
                root.action()
            }
            dragging = false
        }
        onCanceled: { root.dragTranslation = NaN; dragging = false }
    }
}
