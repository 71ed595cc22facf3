import QtQuick
import Orlune.Kit

// The numeric chip of a detail sentence: hover arrows step, a horizontal drag scrubs one value per 12 points,
// a double-click types. The caller owns `value` and hears every change through `edited`.
Item {
    id: root
    property alias value: model.value
    property alias values: model.values
    property alias format: model.format
    property string accessibilityName: "Value"
    property bool requestEditing: false
    property bool editing: false
    property bool editError: false
    signal edited(var value)

    readonly property bool lit: model.scrubbing || editing
    readonly property color foreground: lit ? Theme.accentInk : Theme.ink
    readonly property font valueFont: PixelType.body(12.5, PixelType.Semibold)

    implicitWidth: labelWidth + 38
    implicitHeight: Math.max(metrics.height, 18) + 4
    baselineOffset: 2 + (Math.max(metrics.height, 18) - metrics.height) / 2 + metrics.ascent
    property real labelWidth: { model.label; model.allLabels; return model.labelWidth(valueFont) }

    Accessible.role: Accessible.Slider
    Accessible.name: accessibilityName
    Accessible.description: model.label
    Accessible.onIncreaseAction: model.step(1)
    Accessible.onDecreaseAction: model.step(-1)

    InlineValueModel { id: model; onChangeRequested: value => root.edited(value) }
    FontMetrics { id: metrics; font: root.valueFont }
    Timer { id: errorTimer; interval: 600; onTriggered: root.editError = false }

    function beginEdit() {
        if (editing)
            return
        model.endScrub()
        errorTimer.stop()
        editError = false
        field.text = model.editText()
        editing = true
        field.forceActiveFocus()
        field.selectAll()
    }
    function finishEdit(commit) {
        if (!editing)
            return
        editing = false
        // The keyboard goes back to the page, so that its next Escape does the page's one thing.
        if (field)
            field.focus = false
        if (commit && !model.commit(field.text)) {
            editError = true
            errorTimer.restart()
        }
    }
    // Later, since the editor field is made after the chip, and a request can come with the chip's own making.
    onRequestEditingChanged: if (requestEditing) editSoon.restart()
    Component.onCompleted: if (requestEditing) editSoon.restart()
    Timer { id: editSoon; interval: 0; onTriggered: root.beginEdit() }
    onVisibleChanged: if (!visible) { model.endScrub(); editing = false; editError = false }

    // Over the whole chip, arrows included: the pointer must be able to reach them.
    HoverHandler { id: hover; enabled: !root.editing }
    SpringMotion { id: fill; target: root.lit ? 1 : 0; reduceMotion: Appearance.reduceMotion }
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Kit.mix(Theme.chip, Theme.gold, fill.value)
        border.width: 1
        border.color: root.lit ? Theme.goldSoft
            : root.editError ? Qt.rgba(1, 0.23, 0.19, 0.8)
            : hover.hovered ? Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.55) : Theme.strokeHover
    }
    Row {
        x: 7
        y: 2
        spacing: 3
        Repeater {
            model: [-1, 0, 1]
            delegate: Item {
                required property int modelData
                width: modelData === 0 ? root.labelWidth : 9
                height: Math.max(metrics.height, 18)
                readonly property bool arrowEnabled: modelData < 0 ? model.canDecrease : model.canIncrease
                Text {
                    visible: modelData !== 0
                    anchors.centerIn: parent
                    text: modelData < 0 ? "‹" : "›"
                    font: PixelType.body(14, PixelType.Bold)
                    opacity: (hover.hovered || model.scrubbing) && !root.editing ? 1 : 0
                    color: !parent.arrowEnabled ? Qt.rgba(root.foreground.r, root.foreground.g, root.foreground.b, 0.35)
                        : model.scrubbing ? Theme.accentInk : Theme.gold
                    Accessible.name: modelData < 0 ? "Decrease" : "Increase"
                }
                Text {
                    visible: modelData === 0 && !root.editing
                    anchors.centerIn: parent
                    text: model.label
                    font: root.valueFont
                    color: root.foreground
                }
                TextInput {
                    id: input
                    visible: modelData === 0 && root.editing
                    anchors.fill: parent
                    horizontalAlignment: TextInput.AlignHCenter
                    verticalAlignment: TextInput.AlignVCenter
                    font: PixelType.mono(12.5, PixelType.Semibold)
                    color: Theme.accentInk
                    selectionColor: Theme.goldSoft
                    Component.onCompleted: if (modelData === 0) field = input
                    onAccepted: root.finishEdit(true)
                    Keys.onEscapePressed: root.finishEdit(false)
                    onActiveFocusChanged: if (!activeFocus && root.editing) root.finishEdit(true)
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: modelData !== 0 && parent.arrowEnabled && !root.editing && (hover.hovered || model.scrubbing)
                    onClicked: model.step(modelData)
                }
            }
        }
    }
    property var field: null

    MouseArea {
        id: area
        anchors.fill: parent
        anchors.leftMargin: 19
        anchors.rightMargin: 19
        hoverEnabled: true
        // The scrub stays the chip's, also inside a scroll view.
        preventStealing: true
        enabled: !root.editing
        property real startX: 0
        onPressed: mouse => startX = mouse.x
        onPositionChanged: mouse => {
            if (pressed && (model.scrubbing || Math.abs(mouse.x - startX) >= 1))
                model.scrub(mouse.x - startX)
        }
        onReleased: model.endScrub()
        onCanceled: model.endScrub()
        onDoubleClicked: root.beginEdit()
    }
}
