import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvo

// Opening a business: a kind (suggested by the chips, or any lawful kind typed), a name, and the seller's
// identity. The save waits a moment; a save without an error closes the screen.
Page {
    id: screen

    objectName: "open_business_screen"
    background: Rectangle { color: Theme.surface }
    header: ScreenBar {
        title: L.km ? "បើកអាជីវកម្ម" : "Open a business"
    }

    function save() {
        form.save(kindField.text, nameField.text, noteField.text, idField.text, sellerField.text, phoneField.text)
    }

    OpenBusinessForm {
        id: form
        // Only the screen on top closes itself: a screen already on its way out is left to its own pop.
        onSaved: if (screen.StackView.status === StackView.Active) Nav.pop()
    }

    // An error or a busy mark left by an earlier save, here or when listing a vehicle, is not this visit's.
    FirstFrame {
        item: screen
        onDrawn: form.clearLeftover()
    }

    Flickable {
        id: scroller
        objectName: "open_business_scroller"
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
                spacing: 12

                Label {
                    objectName: "business_kinds_hint"
                    Layout.fillWidth: true
                    text: L.km ? "ភោជនីយដ្ឋាន កុំព្យូទ័រ ទំនិញទារក ឱសថស្ថាន ឬប្រភេទស្របច្បាប់ណាក៏បាន។ មិនមែនបញ្ជីបិទ។"
                               : "Restaurant, computers, baby items, pharmacy, or any lawful kind. Not a closed list."
                    color: Theme.textMuted
                    wrapMode: Text.Wrap
                    lineHeight: 1.15
                }

                Flow {
                    objectName: "business_kind_chips"
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: form.kinds
                        delegate: ChoiceChip {
                            required property string modelData
                            objectName: "kind_" + modelData
                            text: modelData
                            selected: kindField.text.trim() === modelData
                            onClicked: kindField.text = modelData
                        }
                    }
                }

                LabelledField {
                    id: kindField
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    key: "business_kind"
                    label: L.km ? "ប្រភេទអាជីវកម្ម" : "Business kind"
                    onAccepted: screen.save()
                }
                LabelledField {
                    id: nameField
                    Layout.fillWidth: true
                    key: "business_name"
                    label: L.km ? "ឈ្មោះអាជីវកម្ម" : "Business name"
                    onAccepted: screen.save()
                }
                LabelledField {
                    id: sellerField
                    Layout.fillWidth: true
                    key: "seller_name"
                    label: L.km ? "ឈ្មោះអ្នកលក់" : "Seller name"
                    onAccepted: screen.save()
                }
                LabelledField {
                    id: phoneField
                    Layout.fillWidth: true
                    key: "seller_phone"
                    label: L.km ? "ទូរស័ព្ទអ្នកលក់" : "Seller phone"
                    inputMethodHints: Qt.ImhDialableCharactersOnly
                    onAccepted: screen.save()
                }
                LabelledField {
                    id: idField
                    Layout.fillWidth: true
                    key: "seller_id_number"
                    label: L.km ? "លេខអត្តសញ្ញាណអ្នកលក់" : "Seller ID number"
                    onAccepted: screen.save()
                }
                LabelledField {
                    id: noteField
                    Layout.fillWidth: true
                    key: "business_note"
                    label: L.km ? "កំណត់ចំណាំការកម្មង់" : "Order note"
                    onAccepted: screen.save()
                }

                // Made afresh for each save, so it shows at once rather than fading in from nothing.
                Loader {
                    Layout.alignment: Qt.AlignHCenter
                    active: form.busy
                    visible: active
                    sourceComponent: BusyIndicator {
                        objectName: "business_busy"
                        running: true
                        Accessible.name: L.km ? "កំពុងរក្សាទុក" : "Saving"
                    }
                }
                Label {
                    objectName: "business_error"
                    Layout.fillWidth: true
                    visible: form.errorText !== ""
                    text: form.errorText
                    color: Theme.error
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }

                OrvoButton {
                    objectName: "save_business"
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    enabled: !form.busy
                    text: L.km ? "រក្សាទុកអាជីវកម្ម" : "Save business"
                    onClicked: screen.save()
                }
            }
        }
    }
}
