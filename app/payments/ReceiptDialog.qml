import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvo

// "Order received": shown after "I have paid". Closing it in any way (its button, a click outside, Escape)
// is the end of the order; the screen that opens it decides what that means.
Dialog {
    id: dialog

    objectName: "receipt_dialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(400, parent ? parent.width - 48 : 400)
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: L.km ? "បានទទួលការកម្មង់" : "Order received"

    background: Rectangle {
        color: Theme.card
        radius: 20
    }
    // The title on the dialog's own white, not on a band of the window's colour.
    header: Label {
        text: dialog.title
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
        font.pixelSize: Theme.largeTitleSize - 2
        font.bold: true
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
    }

    Label {
        width: dialog.availableWidth
        text: L.km ? "រក្សាវិក្កយបត្រក្នុងកម្មវិធីធនាគារ។ Orvo មិនកាន់ប្រាក់នេះទេ។"
                   : "Keep the receipt in your bank app. Orvo does not hold this payment."
        wrapMode: Text.Wrap
    }

    footer: DialogButtonBox {
        background: null
        OrvoButton {
            objectName: "receipt_close"
            kind: "text"
            text: L.km ? "បិទ" : "Close"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
}
