import QtQuick
import Orlune.Kit
import Orlune.Components
import Orlune.Screens

// The modal layer: at most one sheet, by precedence, over a backdrop whose click dismisses it.
Item {
    id: root
    readonly property bool showsSetup: Permissions.setupPresented
    readonly property bool showsMakeYourOwn: !showsSetup && Settings.showMakeYourOwn
    readonly property bool showsScreenPrompt: !showsSetup && !showsMakeYourOwn && Settings.showScreenPrompt && Screens.promptSheet !== null
    readonly property bool showsScreenEditor: !showsSetup && !showsMakeYourOwn && !showsScreenPrompt
        && Settings.showScreenEditor && Screens.editorSheet !== null
    // The body of a sheet may take what is left of the height beside its frame, padding and buttons.
    readonly property real bodyCap: Math.max(240, height - 152)
    visible: showsSetup || showsMakeYourOwn || showsScreenPrompt || showsScreenEditor

    // The backdrop fades in, and each sheet rises 18 points into place as it comes (at once under Reduce Motion).
    SpringMotion { id: fade; preset: SpringMotion.Sheet; reduceMotion: Appearance.reduceMotion; target: root.visible ? 1 : 0 }
    SpringMotion { id: setupRise; preset: SpringMotion.Sheet; reduceMotion: Appearance.reduceMotion; target: root.showsSetup ? 1 : 0 }
    SpringMotion { id: makeYourOwnRise; preset: SpringMotion.Sheet; reduceMotion: Appearance.reduceMotion; target: root.showsMakeYourOwn ? 1 : 0 }
    SpringMotion { id: promptRise; preset: SpringMotion.Sheet; reduceMotion: Appearance.reduceMotion; target: root.showsScreenPrompt ? 1 : 0 }
    SpringMotion { id: editorRise; preset: SpringMotion.Sheet; reduceMotion: Appearance.reduceMotion; target: root.showsScreenEditor ? 1 : 0 }

    Rectangle {
        objectName: "scrim"
        anchors.fill: parent
        color: Theme.scrim
        opacity: 0.62 * fade.value
        MouseArea {
            anchors.fill: parent
            onClicked: {
                if (root.showsSetup)
                    Permissions.cancel()
                else if (root.showsMakeYourOwn)
                    Settings.showMakeYourOwn = false
                else if (root.showsScreenPrompt)
                    Settings.closeScreenPrompt()
                else if (root.showsScreenEditor)
                    Settings.closeScreenEditor()
            }
        }
    }
    Item {
        anchors.centerIn: parent
        visible: root.showsSetup
        width: Math.min(Math.max(root.width - 60, 420), 540)
        height: Math.min(Math.max(root.height - 60, 420), 520)
        transform: Translate { y: 18 * (1 - setupRise.value) }
        PixelShape { anchors.fill: parent; cut: 4; fill: Theme.window; border: Theme.strokeHover }
        Loader {
            anchors.fill: parent
            active: root.showsSetup
            sourceComponent: ComponentSetupContent {}
        }
    }
    Loader {
        id: makeYourOwn
        anchors.centerIn: parent
        active: root.showsMakeYourOwn
        focus: active
        transform: Translate { y: 18 * (1 - makeYourOwnRise.value) }
        sourceComponent: MakeYourOwnSheet {
            objectName: "makeYourOwnSheet"
            bodyCap: root.bodyCap
            focus: true
            onClose: Settings.showMakeYourOwn = false
        }
    }
    Loader {
        anchors.centerIn: parent
        active: root.showsScreenPrompt
        focus: active
        transform: Translate { y: 18 * (1 - promptRise.value) }
        sourceComponent: ScreenPromptSheet {
            focus: true
            sheet: Screens.promptSheet
            bodyCap: root.bodyCap
            onClose: Settings.closeScreenPrompt()
        }
    }
    Loader {
        anchors.centerIn: parent
        active: root.showsScreenEditor
        focus: active
        transform: Translate { y: 18 * (1 - editorRise.value) }
        sourceComponent: ScreenEditorSheet {
            focus: true
            sheet: Screens.editorSheet
            bodyCap: root.bodyCap
            onClose: Settings.closeScreenEditor()
        }
    }
}
