import QtQuick

// Covers one screen while the keyboard and trackpad are being wiped.
Rectangle {
    property string text

    color: "black"

    Text {
        x: 0
        y: parent.height * 0.5 - 50
        width: parent.width
        height: 100
        text: parent.text
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 28
        font.weight: Font.Medium
        textFormat: Text.PlainText
    }
}
