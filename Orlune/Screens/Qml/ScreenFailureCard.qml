import QtQuick
import Orlune.Kit

// Says which step of loading a compiled screen failed, in place of its view.
Rectangle {
    property string screenTitle
    property string message

    color: Theme.window

    Column {
        x: 28
        y: 28
        width: parent.width - 56
        spacing: 8

        Text {
            width: parent.width
            text: screenTitle + " couldn’t load"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: PixelType.body(15, PixelType.Semibold)
            color: Theme.ink
        }
        Text {
            objectName: "message"
            width: parent.width
            text: message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: PixelType.body(12)
            color: Theme.textSecondary
        }
        Text {
            width: parent.width
            text: "Edit with your agent, rebuild Screen.dylib, then reopen this tab."
            wrapMode: Text.Wrap
            font: PixelType.body(11)
            color: Theme.textTertiary
        }
    }
}
