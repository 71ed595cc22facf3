import QtQuick

// One pane of the settings, loaded from its file when its tab is first shown and kept from then on while the
// settings stay open: opening them loads and makes only the pane on screen, and a pane keeps its scroll, focus and
// page across tab switches. A pane that is not shown takes no input; the one that comes on screen slides 10 points
// leftwards into place.
Loader {
    id: root
    /// Its tab is the one selected.
    property bool shown: false
    /// How far its slide into place has come, from 0 to 1.
    property real slide: 1
    /// The pane's file, and the properties that it is made with: values, or the bindings of `Qt.binding`.
    property url pane
    property var properties: ({})
    anchors.fill: parent
    transform: Translate { x: 10 * (1 - root.slide) }
    visible: shown
    enabled: visible

    function make() {
        if (shown && source.toString() === "")
            setSource(pane, properties)
    }
    onShownChanged: make()
    Component.onCompleted: make()
}
