import QtQuick
import Orlune.Kit
import Orlune.Components
import Orlune.Screens
import Orlune.Guide

// The title and subtitle of the pane shown; a change of tab morphs the title.
Column {
    id: root
    spacing: 6
    readonly property bool screenTab: Screens.current.exists === true
    readonly property string title: screenTab ? Screens.current.title
                                  : Settings.tab === "general" ? "General" : Settings.tab === "about" ? "About" : "Components"
    readonly property string subtitle: screenTab ? Screens.current.subtitle
                                     : Settings.tab === "components" ? Words.say("Choose what your Mac does next.")
                                     : Settings.tab === "general" ? "Set up appearance, startup, safety and helper access."
                                     : ""
    MorphingText {
        objectName: "paneTitle"
        width: root.width
        height: 24
        text: root.title
        font: PixelType.display(19)
        color: Theme.ink
        reduceMotion: Appearance.reduceMotion
    }
    Text {
        objectName: "paneSubtitle"
        TourTarget.name: Settings.tab === "components" ? "componentsIntro" : "paneSubtitle-" + Settings.tab
        visible: root.subtitle.length > 0
        width: root.width
        text: root.subtitle
        // A screen's subtitle comes from its own file: shown as written.
        textFormat: Text.PlainText
        font: PixelType.body(13)
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }
}
