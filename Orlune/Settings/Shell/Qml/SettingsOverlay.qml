import QtQuick
import Orlune.Kit
import Orlune.Components
import Orlune.Screens

// The modal layer: at most one sheet, by precedence, over a backdrop whose click dismisses it.
Item {
    id: root
    readonly property bool showsSetup: Permissions.setupPresented
    readonly property bool showsScreenPrompt: !showsSetup && Settings.showScreenPrompt && Screens.promptSheet !== null
    readonly property bool showsScreenEditor: !showsSetup && !showsScreenPrompt && Settings.showScreenEditor
        && Screens.editorSheet !== null
    // What a sheet's scrolling body may take of the height, after the sheet's padding, header and buttons.
    readonly property real bodyCap: Math.max(240, height - 152)
    visible: showsSetup || showsScreenPrompt || showsScreenEditor

    Rectangle {
        objectName: "scrim"
        anchors.fill: parent
        color: Theme.scrim
        opacity: 0.62
        MouseArea {
            anchors.fill: parent
            onClicked: root.showsSetup ? Permissions.cancel()
                : root.showsScreenPrompt ? Settings.closeScreenPrompt()
                : root.showsScreenEditor ? Settings.closeScreenEditor() : undefined
        }
    }
    Item {
        anchors.centerIn: parent
        visible: root.showsSetup
        width: Math.min(Math.max(root.width - 60, 420), 540)
        height: Math.min(Math.max(root.height - 60, 420), 520)
        PixelShape { anchors.fill: parent; cut: 4; fill: Theme.window; border: Theme.strokeHover }
        Loader {
            anchors.fill: parent
            active: root.showsSetup
            sourceComponent: ComponentSetupContent {}
        }
    }
    Loader {
        anchors.centerIn: parent
        active: root.showsScreenPrompt
        sourceComponent: ScreenPromptSheet {
            sheet: Screens.promptSheet
            bodyCap: root.bodyCap
            onClose: Settings.closeScreenPrompt()
        }
    }
    Loader {
        anchors.centerIn: parent
        active: root.showsScreenEditor
        sourceComponent: ScreenEditorSheet {
            sheet: Screens.editorSheet
            bodyCap: root.bodyCap
            onClose: Settings.closeScreenEditor()
        }
    }
}
