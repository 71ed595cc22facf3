import QtQuick
import Orlune.Kit
import Orlune.Guide

// The card that talks the user through the tour: where they are, what they see, and the way on.
FocusScope {
    id: root
    property bool compact: false
    readonly property real padding: compact ? 12 : 16

    implicitHeight: column.implicitHeight + 2 * padding
    Accessible.role: Accessible.Dialog
    Accessible.name: Guide.stepTitle

    // Return moves on, except where the practice editor holds the keyboard.
    function takeFocus() {
        if (Tour.primaryTakesFocus)
            focusPrimary()
    }
    function focusPrimary() { primaryButton.forceActiveFocus() }
    Component.onCompleted: takeFocus()
    Connections {
        target: Guide
        // Later, after the step has brought its pane on screen, which may take the focus as it shows.
        function onProgressChanged() { refocus.restart() }
    }
    // Goes with the coach, so that it never fires after the tour's end has taken the coach away.
    Timer { id: refocus; interval: 0; onTriggered: root.takeFocus() }

    PixelShape {
        anchors.fill: parent
        cut: 4
        fill: Theme.window
        border: Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.75)
    }
    Column {
        id: column
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        spacing: root.compact ? 8 : 10

        Item {
            width: parent.width
            height: Math.max(counter.implicitHeight, skip.implicitHeight)
            Text {
                id: counter
                objectName: "tourCounter"
                anchors.verticalCenter: parent.verticalCenter
                text: Tour.counter
                font: PixelType.label(9)
                color: Theme.textTertiary
            }
            Text {
                id: skip
                objectName: "tourSkip"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "Skip"
                font: PixelType.body(11.5)
                color: skipArea.containsMouse ? Theme.ink : Theme.textSecondary
                Accessible.role: Accessible.Button
                Accessible.name: "Skip tour and keep your place"
                Accessible.onPressAction: Guide.dismiss()
                MouseArea { id: skipArea; anchors.fill: parent; anchors.margins: -4; hoverEnabled: true; onClicked: Guide.dismiss() }
            }
        }
        Text {
            objectName: "tourTitle"
            width: parent.width
            text: Guide.stepTitle
            font: PixelType.name(root.compact ? 15 : 17)
            color: Theme.ink
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Flickable {
            id: explanation
            width: parent.width
            height: Math.min(explanationText.implicitHeight, root.compact ? 100 : 140)
            contentHeight: explanationText.implicitHeight
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            Text {
                id: explanationText
                objectName: "tourExplanation"
                width: explanation.width
                text: Words.say(Tour.coachText)
                textFormat: Text.PlainText
                font: PixelType.body(root.compact ? 11.5 : 12.5)
                color: Theme.textSecondary
                wrapMode: Text.WordWrap
            }
        }
        PixelButton {
            objectName: "tourShowForm"
            visible: Tour.showsFormButton
            text: "Show the form"
            onClicked: Tour.showForm()
        }
        Item {
            width: parent.width
            height: primaryButton.implicitHeight
            PixelButton {
                objectName: "tourBack"
                text: "Back"
                enabled: Tour.canGoBack
                onClicked: Guide.previous()
            }
            PixelButton {
                id: primaryButton
                objectName: "tourPrimary"
                anchors.right: parent.right
                prominent: true
                text: Guide.stepNextTitle
                onClicked: Tour.primary()
            }
        }
    }
}
