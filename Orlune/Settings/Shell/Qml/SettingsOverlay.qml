import QtQuick
import Orlune.Kit
import Orlune.Components
import Orlune.Screens

// The modal layer: at most one sheet, by precedence, over a backdrop whose click dismisses it.
Item {
    id: root
    readonly property bool showsSetup: Permissions.setupPresented
    readonly property bool showsScreenPrompt: !showsSetup && Settings.showScreenPrompt && Screens.promptSheet !== null
    visible: showsSetup || showsScreenPrompt

    Rectangle {
        objectName: "scrim"
        anchors.fill: parent
        color: Theme.scrim
        opacity: 0.62
        MouseArea {
            anchors.fill: parent
            onClicked: root.showsSetup ? Permissions.cancel() : root.showsScreenPrompt ? Settings.closeScreenPrompt() : undefined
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
            height: Math.min(implicitHeight, Math.max(240, root.height - 152))
            onClose: Settings.closeScreenPrompt()
        }
    }
}
