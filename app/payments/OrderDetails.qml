pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvo

// What is being paid, how much, the order note and the choice of rail. A view of the state: the pay screen
// hands in the note's text and receives the two actions.
ColumnLayout {
    id: details

    property string noteText
    signal railChosen(string id)
    signal noteEdited(string text)

    objectName: "order_details"
    spacing: 0

    OrderDetailsModel {
        id: order
    }

    // Shown only while a ride has a matched partner; the gap goes with it.
    PartnerCard {
        Layout.fillWidth: true
        Layout.bottomMargin: 16
        origin: order.partnerOrigin
        destination: order.destination
    }

    Label {
        text: L.km ? "ចំនួនទឹកប្រាក់" : "Amount"
        font.pixelSize: Theme.bodySize
        font.weight: Font.DemiBold
        color: Theme.textMuted
        Accessible.role: Accessible.Heading
    }
    Label {
        objectName: "details_total"
        Layout.fillWidth: true
        text: order.total
        font.pixelSize: 30
        font.bold: true
        color: Theme.textOnSurface
        // A driver price can be a very long number, a listed vehicle's kind a very long word.
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
    }

    ColumnLayout {
        Layout.topMargin: 8
        Layout.fillWidth: true
        spacing: 4

        Label {
            objectName: "details_booking"
            visible: order.bookingTitle !== ""
            Layout.fillWidth: true
            text: order.bookingTitle
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        }
        Label {
            objectName: "details_food"
            visible: order.hasDishes
            text: (L.km ? "ម្ហូប" : "Food") + "  " + order.food
        }
        Label {
            objectName: "details_delivery"
            visible: order.hasDishes
            text: (L.km ? "ថ្លៃដឹក" : "Delivery") + "  " + order.delivery
        }
        // Only a cart with a kitchen asks: the kitchen is where the delivery starts.
        TrafficMinutes {
            objectName: "details_minutes"
            Layout.fillWidth: true
            active: order.hasCartKitchen
            origin: order.origin
            destination: order.destination
            label: minutes => L.deliveryMinutes(minutes)
        }
        Label {
            objectName: "details_fee"
            text: (L.km ? "ថ្លៃសេវា" : "Service fee") + "  " + order.fee
        }
    }

    Label {
        Layout.topMargin: 8
        Layout.fillWidth: true
        text: L.km ? "ប្រាក់ចូលធនាគារ តាម Stripe សម្រាប់ Visa, Mastercard, Discover, UnionPay និង Alipay ឬជាសាច់ប្រាក់។ Orvo មិនមានកាបូបប្រាក់ ឬ Bitcoin។"
                   : "Money settles in the bank app, with Stripe for Visa, Mastercard, Discover, UnionPay, and Alipay, or in cash. Orvo has no wallet and does not take Bitcoin."
        color: Theme.textMuted
        wrapMode: Text.Wrap
    }

    Label {
        Layout.topMargin: 16
        text: L.km ? "កំណត់ចំណាំការកម្មង់" : "Order note"
    }
    ScrollView {
        id: noteScroll
        Layout.topMargin: 6
        Layout.fillWidth: true
        // Two lines at first, growing to three, then scrolling.
        Layout.preferredHeight: Math.min(Math.max(note.implicitHeight, note.topPadding + note.bottomPadding
                                                  + 2 * metrics.lineSpacing),
                                         note.topPadding + note.bottomPadding + 3 * metrics.lineSpacing)

        FontMetrics {
            id: metrics
            font: note.font
        }

        TextArea {
            id: note
            objectName: "order_note"
            wrapMode: TextEdit.Wrap
            placeholderText: L.km ? "ឧទាហរណ៍៖ មិនដាក់ទឹកស៊ីអ៊ីវ បន្ថែមម្ទេស" : "e.g. no soy sauce, extra chilli"
            topPadding: 10
            bottomPadding: 10
            leftPadding: 12
            rightPadding: 12
            Accessible.name: L.km ? "កំណត់ចំណាំការកម្មង់" : "Order note"
            background: Rectangle {
                color: Theme.card
                radius: 12
                border.width: note.activeFocus ? 2 : 1
                border.color: note.activeFocus ? Theme.primary : Qt.rgba(0.1, 0.08, 0.06, 0.35)
            }
            // Typing does not replace this binding; the note read back is the text typed, so it never fights.
            text: details.noteText
            onTextChanged: details.noteEdited(text)
        }
    }

    Label {
        Layout.topMargin: 16
        text: L.km ? "បង់តាម" : "Pay with"
        font.bold: true
    }
    Flow {
        objectName: "rail_chips"
        Layout.topMargin: 8
        Layout.fillWidth: true
        spacing: 8

        Repeater {
            model: order.rails
            ChoiceChip {
                required property string railId
                required property string railLabel
                required property bool chosen
                objectName: "rail_" + railId
                text: railLabel
                selected: chosen
                onClicked: details.railChosen(railId)
            }
        }
    }
}
