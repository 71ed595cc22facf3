import QtQuick
import QtQuick.Controls.Basic as Controls
import Orlune.Kit
import Orlune.Components

// The option editors below a detail sentence: menus, toggles, the schedule, the lists the machine offers, notes.
// The rows are made once for the component and read their values again at every change of the defaults, so an
// editor keeps its focus while it writes.
Column {
    id: root
    property string componentID
    readonly property var layout: Options.rows(componentID)
    readonly property var live: { Detail.revision; return Options.rows(componentID) }
    // Which rows are on the page: the model follows their values while they are.
    readonly property string shownID: visible ? componentID : ""
    property string followedID
    spacing: 8
    visible: layout.length > 0
    function followShown() {
        Options.unfollow(followedID)
        followedID = shownID
        Options.follow(followedID)
    }
    onShownIDChanged: followShown()
    Component.onCompleted: followShown()
    Component.onDestruction: Options.unfollow(followedID)

    // A text field of the rows; it shows its title while empty. Only typing writes.
    component OptionField: Item {
        id: field
        property string value
        property string title
        signal edited(string text)
        implicitHeight: 26
        PixelShape { anchors.fill: parent; cut: 2; fill: Theme.sidebar; border: input.activeFocus ? Theme.gold : Theme.stroke }
        TextInput {
            id: input
            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            text: field.value
            font: PixelType.body(13)
            color: Theme.ink
            selectByMouse: true
            Accessible.name: field.title
            onTextEdited: field.edited(text)
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: input.text.length === 0
                text: field.title
                font: input.font
                color: Theme.textTertiary
            }
        }
    }
    // The background of one option row.
    component RowShape: PixelShape {
        anchors.fill: parent
        cut: 3
        fill: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.05)
        border: "transparent"
    }
    component OptionNote: Text {
        font: PixelType.body(11.5)
        color: Theme.textSecondary
        wrapMode: Text.WordWrap
    }
    // A row with a title and a switch, as the standard toggles draw.
    component SwitchRow: Item {
        id: switchRow
        property string title
        property bool isOn
        signal toggled
        height: 40
        RowShape {}
        Text {
            x: 12
            width: switchRow.width - 24 - 48
            anchors.verticalCenter: parent.verticalCenter
            text: switchRow.title
            elide: Text.ElideRight
            font: PixelType.body(13)
            color: Theme.ink
        }
        PixelSwitch {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            isOn: switchRow.isOn
            Accessible.name: switchRow.title
            onAction: switchRow.toggled()
        }
    }
    component MenuRow: Item {
        id: menuRow
        property alias title: menu.title
        property alias options: menu.options
        property alias selection: menu.selection
        signal selected(var value)
        height: menu.implicitHeight + 18
        RowShape {}
        PixelMenu {
            id: menu
            x: 12
            y: 9
            width: menuRow.width - 24
            onSelected: value => menuRow.selected(value)
        }
    }

    Repeater {
        model: root.layout
        delegate: Loader {
            id: row
            required property var modelData
            required property int index
            readonly property var spec: root.live[index] || modelData
            width: root.width
            sourceComponent: ({
                note: noteRow, cleaningLock: lockRow, weekdays: daysRow, times: timesRow, toggle: toggleRow,
                drives: drivesBlock, wifi: wifiBlock, app: appRow, shortcuts: shortcutsBlock
            })[modelData.kind] || menuRow
        }
    }

    Component {
        id: noteRow
        OptionNote { text: parent.spec.text }
    }
    Component {
        id: lockRow
        Column {
            spacing: 8
            OptionNote { width: parent.width; text: parent.parent.spec.text }
            Text {
                objectName: "cleaningLockMessage"
                visible: Settings.cleaningLockMessage.length > 0
                width: parent.width
                text: Settings.cleaningLockMessage
                font: PixelType.body(12)
                color: Theme.goldSoft
                wrapMode: Text.WordWrap
                Accessible.name: text
            }
        }
    }
    Component {
        id: menuRow
        Item {
            readonly property var spec: parent.spec
            height: menu.implicitHeight + 18
            RowShape {}
            PixelMenu {
                id: menu
                x: 12; y: 9
                width: parent.width - 24 - (preview.visible ? preview.width + 8 : 0)
                title: parent.spec.title
                options: parent.spec.options
                selection: parent.spec.selection
                onSelected: value => Options.choose(parent.spec.key, value)
            }
            PixelButton {
                id: preview
                visible: parent.spec.kind === "sound"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "Preview"
                icon: "speaker.wave.2.fill"
                onClicked: Options.previewSound()
            }
        }
    }
    Component {
        id: toggleRow
        SwitchRow {
            title: parent.spec.title
            isOn: parent.spec.value
            onToggled: Options.choose(parent.spec.key, !parent.spec.value)
        }
    }
    Component {
        id: timesRow
        Item {
            readonly property var spec: parent.spec
            height: 40
            RowShape {}
            Row {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                OptionField {
                    objectName: "scheduleStart"
                    width: 90
                    title: "Start (HH:mm)"
                    value: parent.parent.spec.start
                    onEdited: text => Options.setText("armOnSchedule.start", text)
                }
                Text { anchors.verticalCenter: parent.verticalCenter; text: "to"; font: PixelType.body(13); color: Theme.textSecondary }
                OptionField {
                    objectName: "scheduleEnd"
                    width: 90
                    title: "End (HH:mm)"
                    value: parent.parent.spec.end
                    onEdited: text => Options.setText("armOnSchedule.end", text)
                }
            }
        }
    }
    Component {
        id: daysRow
        Item {
            readonly property var spec: parent.spec
            height: 40
            RowShape {}
            Row {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Repeater {
                    model: 7
                    delegate: PixelCheckToggle {
                        required property int index
                        readonly property var day: parent.parent.spec.days[index]
                        objectName: "weekday-" + day.day
                        text: day.label
                        checked: day.on
                        onToggled: Options.setWeekday(day.day, !day.on)
                    }
                }
            }
        }
    }

    Component {
        id: drivesBlock
        Column {
            spacing: 8
            Component.onCompleted: Pickers.refreshDrives()
            Repeater {
                model: Pickers.drives
                delegate: SwitchRow {
                    required property var modelData
                    objectName: "drive-" + modelData.name
                    width: parent.width
                    title: modelData.name
                    isOn: modelData.on
                    onToggled: Pickers.setDrive(modelData.id, !modelData.on)
                }
            }
            Text {
                visible: Pickers.drives.length === 0
                text: "Connect a drive to choose it."
                font: PixelType.body(13)
                color: Theme.textSecondary
            }
            PixelButton { objectName: "refreshDrives"; text: "Refresh drives"; onClicked: Pickers.refreshDrives() }
        }
    }
    Component {
        id: wifiBlock
        Column {
            readonly property var spec: parent.spec
            spacing: 8
            Component.onCompleted: Pickers.loadNetworks()
            MenuRow {
                objectName: "knownNetworks"
                visible: Pickers.networkOptions.length > 0
                width: parent.width
                title: "Known network"
                options: Pickers.networkOptions
                selection: parent.spec.ssid
                onSelected: value => Options.setText("armOnWiFi.ssid", value)
            }
            Item {
                width: parent.width
                height: 44
                RowShape {}
                OptionField {
                    objectName: "ssidField"
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 36 - useCurrent.width
                    title: "Wi-Fi network name"
                    value: parent.parent.spec.ssid
                    onEdited: text => Options.setText("armOnWiFi.ssid", text)
                }
                PixelButton {
                    id: useCurrent
                    objectName: "useCurrentNetwork"
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Use current"
                    onClicked: Pickers.useCurrentNetwork()
                }
            }
        }
    }
    Component {
        id: appRow
        Item {
            id: app
            readonly property var spec: parent.spec
            height: 44
            Component.onCompleted: Pickers.loadApplications()
            RowShape {}
            Text {
                objectName: "appName"
                x: 12
                width: parent.width - 36 - choose.width
                anchors.verticalCenter: parent.verticalCenter
                text: { Pickers.applications; return Pickers.appLabel(app.spec.bundleID) }
                elide: Text.ElideRight
                font: PixelType.body(13)
                color: Theme.textSecondary
            }
            PixelButton {
                id: choose
                objectName: "chooseApp"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "Choose App…"
                onClicked: { Pickers.loadApplications(); chooser.open() }
            }
            // Chosen from what the machine has installed; closing it without a choice keeps the stored one.
            Controls.Popup {
                id: chooser
                objectName: "appChooser"
                x: app.width - width
                y: app.height + 4
                width: Math.min(320, app.width)
                height: Math.min(list.contentHeight, 260) + 8
                padding: 4
                margins: 8
                focus: true
                background: PixelShape { cut: 2; fill: Theme.card; border: Theme.strokeHover }
                contentItem: ListView {
                    id: list
                    objectName: chooser.objectName
                    clip: true
                    model: Pickers.applications
                    boundsBehavior: Flickable.StopAtBounds
                    delegate: Item {
                        required property var modelData
                        objectName: "app-" + modelData.id
                        width: list.width
                        height: entry.implicitHeight + 8
                        Rectangle { anchors.fill: parent; color: entryArea.containsMouse ? Theme.controlHover : "transparent" }
                        Text {
                            id: entry
                            x: 8
                            width: parent.width - 16
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.name
                            elide: Text.ElideRight
                            font: PixelType.body(13)
                            color: Theme.ink
                        }
                        MouseArea {
                            id: entryArea
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: { Pickers.chooseApp(modelData.id); chooser.close() }
                        }
                    }
                    footer: Item {
                        width: list.width
                        height: list.count === 0 ? 28 : 0
                        Text {
                            visible: list.count === 0
                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: "No applications found."
                            font: PixelType.body(12)
                            color: Theme.textSecondary
                        }
                    }
                }
            }
        }
    }
    Component {
        id: shortcutsBlock
        Column {
            id: shortcuts
            readonly property var spec: parent.spec
            readonly property bool picking: Pickers.shortcutOptions.length > 0
            spacing: 8
            Component.onCompleted: Pickers.loadShortcuts()
            Repeater {
                model: [{ key: "lidShortcuts.close", menu: "On close", field: Words.say("Shortcut on close"), name: "close" },
                        { key: "lidShortcuts.open", menu: "On open", field: Words.say("Shortcut on open"), name: "open" }]
                delegate: Item {
                    required property var modelData
                    readonly property string value: shortcuts.spec[modelData.name]
                    width: shortcuts.width
                    height: shortcuts.picking ? menu.height : 44
                    MenuRow {
                        id: menu
                        objectName: "shortcutMenu-" + modelData.key
                        visible: shortcuts.picking
                        width: parent.width
                        title: modelData.menu
                        options: Pickers.shortcutOptions
                        selection: parent.value
                        onSelected: value => Options.setText(modelData.key, value)
                    }
                    Item {
                        visible: !shortcuts.picking
                        anchors.fill: parent
                        RowShape {}
                        OptionField {
                            objectName: modelData.key
                            x: 12
                            width: parent.width - 24
                            anchors.verticalCenter: parent.verticalCenter
                            title: modelData.field
                            value: parent.parent.value
                            onEdited: text => Options.setText(modelData.key, text)
                        }
                    }
                }
            }
            OptionNote {
                width: parent.width
                text: Words.say(shortcuts.picking ? "Pick one of your Shortcuts; “—” runs nothing."
                                                  : "Type the exact name of the Shortcut to run on each event.")
            }
        }
    }
}
