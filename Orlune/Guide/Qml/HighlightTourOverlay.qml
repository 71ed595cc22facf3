import QtQuick
import Orlune.Kit
import Orlune.Guide

// Over the settings during the tour: a scrim with a hole at the step's control, a gold ring round it, and the
// coach beside it. The scrim takes every click, inside the hole too, so nothing real is touched.
FocusScope {
    id: root
    objectName: "tourOverlay"
    focus: true
    readonly property bool reduceMotion: Appearance.reduceMotion || Guide.previewReduceMotion
    // Layout changes glide for a moment after a step change; scrolling and resizing follow at once.
    property bool gliding: false
    readonly property rect spot: geometry.spotlight

    // Later, so that the keyboard stays here when the host takes its focus as it comes on screen.
    function claimFocus() {
        coach.takeFocus()
        if (!root.activeFocus)
            root.forceActiveFocus()
    }
    Component.onCompleted: claim.start()
    // Everything beneath is covered, so whatever takes the keyboard from the tour gives it back.
    onActiveFocusChanged: if (!activeFocus) claim.restart()
    Timer { id: claim; interval: 0; onTriggered: root.claimFocus() }
    Keys.onEscapePressed: Guide.dismiss()
    Connections {
        target: Guide
        function onProgressChanged() {
            root.gliding = !root.reduceMotion
            glide.restart()
        }
    }
    Timer { id: glide; interval: 180; onTriggered: root.gliding = false }

    TourGeometry {
        id: geometry
        objectName: "tourGeometry"
        anchors.fill: parent
        targets: TourTargets
        probe: TourProbe
        targetName: Tour.targetName
        step: Guide.step
        coachHeight: coach.implicitHeight
    }
    property rect shownSpot: spot
    Behavior on shownSpot { enabled: root.gliding; PropertyAnimation { duration: 180; easing.type: Easing.OutCubic } }

    TourMask {
        objectName: "tourScrim"
        anchors.fill: parent
        color: Qt.rgba(Theme.scrim.r, Theme.scrim.g, Theme.scrim.b, 0.65)
        hasHole: geometry.hasSpotlight
        hole: root.shownSpot
        Accessible.ignored: true
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
        }
    }
    Rectangle {
        objectName: "tourRing"
        visible: geometry.hasSpotlight
        x: root.shownSpot.x
        y: root.shownSpot.y
        width: root.shownSpot.width
        height: root.shownSpot.height
        radius: 8
        color: "transparent"
        border.width: 2
        border.color: Theme.goldSoft
        Accessible.ignored: true
    }
    MouseArea {
        objectName: "tourSpotlightButton"
        visible: geometry.hasSpotlight && (Tour.clickLayer === "advance" || Tour.clickLayer === "openForm")
        x: root.spot.x
        y: root.spot.y
        width: root.spot.width
        height: root.spot.height
        cursorShape: Qt.PointingHandCursor
        Accessible.role: Accessible.Button
        Accessible.name: Tour.clickLabel
        Accessible.onPressAction: Tour.spotlightClicked()
        onClicked: Tour.spotlightClicked()
    }
    Loader {
        id: practice
        active: geometry.hasSpotlight && Tour.clickLayer === "practiceValue"
        x: Math.round(root.spot.x + (root.spot.width - width) / 2)
        y: Math.round(root.spot.y + (root.spot.height - height) / 2)
        sourceComponent: TourPracticeValue {}
    }
    // A finished edit hands the keyboard back, so that Escape still leaves the tour.
    Connections {
        target: practice.item
        function onEditingChanged() { if (!practice.item.editing) coach.focusPrimary() }
    }
    HighlightTourCoach {
        id: coach
        objectName: "tourCoach"
        compact: geometry.compact
        x: geometry.coach.x
        y: geometry.coach.y
        width: geometry.coach.width
        Behavior on x { enabled: root.gliding; NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
        Behavior on y { enabled: root.gliding; NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
    }
}
