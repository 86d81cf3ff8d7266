import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvo

// Lists a vehicle the user owns, of any lawful kind. Closes itself after a save that left no error.
Page {
    id: screen

    objectName: "list_vehicle_screen"
    background: Rectangle { color: Theme.surface }
    header: ScreenBar {
        title: L.km ? "ដាក់យាន" : "List a vehicle"
    }

    ListVehicleController {
        id: form
        onSaved: {
            if (screen.StackView.status === StackView.Active)
                Nav.pop()
        }
    }

    StackView.onRemoved: form.leave()

    // What an earlier save left (here or when opening a business) goes once the screen is on view.
    Connections {
        id: firstFrame
        target: screen.Window.window
        function onFrameSwapped() {
            firstFrame.enabled = false
            form.firstFrameDrawn()
        }
    }

    Flickable {
        id: scroller
        objectName: "list_vehicle_scroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        FocusReveal { flickable: scroller }

        ColumnLayout {
            id: page
            width: scroller.width

            ColumnLayout {
                Layout.fillWidth: true
                Layout.maximumWidth: 560
                Layout.alignment: Qt.AlignHCenter
                Layout.margins: 16
                spacing: 0

                Label {
                    Layout.fillWidth: true
                    text: L.km ? "ដាក់យានដែលអ្នកជាម្ចាស់។ ប្រភេទស្របច្បាប់ណាក៏បាន មានអ្នកបើក ឬបើកផ្ទាល់។"
                               : "List a vehicle you own. Any lawful kind, with a driver or self-drive."
                    color: Theme.textOnSurface
                    wrapMode: Text.Wrap
                }

                Flow {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    spacing: 8
                    Repeater {
                        model: ["car", "motorcycle", "bicycle", "tuktuk", "boat"]
                        ChoiceChip {
                            required property string modelData
                            objectName: "kind_chip_" + modelData
                            text: modelData
                            selected: kindField.text === modelData
                            onClicked: kindField.text = modelData
                        }
                    }
                }

                Label {
                    id: kindLabel
                    Layout.topMargin: 12
                    text: L.km ? "ប្រភេទយាន" : "Vehicle kind"
                    color: Theme.textMuted
                }
                TextField {
                    id: kindField
                    objectName: "vehicle_kind"
                    Layout.fillWidth: true
                    inputMethodHints: Qt.ImhNone
                    selectByMouse: true
                    Accessible.name: kindLabel.text
                }

                OrvoSwitch {
                    id: withDriver
                    objectName: "vehicle_with_driver"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    checked: true
                    text: L.km ? "មានអ្នកបើក" : "With a driver"
                }
                OrvoCheckBox {
                    id: owner
                    objectName: "vehicle_owner"
                    Layout.fillWidth: true
                    text: L.km ? "ខ្ញុំជាម្ចាស់យាននេះ។ Orvo មិនមែនម្ចាស់។" : "I own this vehicle. Orvo does not."
                }

                Label {
                    id: noteLabel
                    Layout.topMargin: 8
                    text: L.km ? "កំណត់ចំណាំការកម្មង់" : "Order note"
                    color: Theme.textMuted
                }
                TextField {
                    id: noteField
                    objectName: "vehicle_note"
                    Layout.fillWidth: true
                    selectByMouse: true
                    Accessible.name: noteLabel.text
                }

                BusyIndicator {
                    objectName: "vehicle_busy"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 16
                    visible: form.busy
                    running: form.busy
                    Accessible.name: L.km ? "កំពុងរក្សាទុក" : "Saving"
                }
                Label {
                    objectName: "vehicle_error"
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    visible: form.errorText !== ""
                    text: form.errorText
                    color: Theme.error
                    wrapMode: Text.Wrap
                    // Announced when it appears or changes.
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }

                OrvoButton {
                    objectName: "save_vehicle"
                    Layout.topMargin: 16
                    enabled: !form.busy
                    text: L.km ? "រក្សាទុកយាន" : "Save vehicle"
                    onClicked: form.save(kindField.text, noteField.text, owner.checked, withDriver.checked)
                }
            }
        }
    }
}
