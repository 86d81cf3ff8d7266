import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvo

// The pay screen's body: the empty cart, the build in progress, the build's error, or the payment pane.
Item {
    id: view

    required property PayController controller
    // "I have paid" or "Pay with Stripe".
    signal paid

    readonly property color cardColour: "#635BFF"

    implicitHeight: column.implicitHeight + 24

    ColumnLayout {
        id: column
        x: 16
        y: 8
        width: view.width - 32
        spacing: 0

        StatusPane {
            objectName: "pay_empty"
            visible: view.controller.body === PayController.EmptyCartBody
            Layout.fillWidth: true
            Layout.topMargin: 24
            glyphSize: 40
            bodyGap: 6
            actionGap: 16
            glyph: Icons.shoppingBag
            title: L.km ? "រទេះទទេ" : "Cart is empty"
            body: L.km ? "ជ្រើសម្ហូបសិន រួចត្រឡប់មកបង់ប្រាក់។" : "Add a dish first, then come back to pay."
            actionLabel: L.km ? "ត្រឡប់ទៅអាហារ" : "Back to food"
            actionKey: "pay_back_to_food"
            onAction: Nav.home()
        }
        StatusPane {
            objectName: "pay_loading"
            visible: view.controller.body === PayController.LoadingBody
            Layout.fillWidth: true
            Layout.topMargin: 24
            glyphSize: 40
            glyph: Icons.qrCode
            title: L.km ? "កំពុងបង្កើតកូដ QR…" : "Creating QR code…"
        }
        StatusPane {
            objectName: "pay_error"
            visible: view.controller.body === PayController.ErrorBody
            Layout.fillWidth: true
            Layout.topMargin: 24
            glyphSize: 40
            bodyGap: 6
            actionGap: 16
            glyph: Icons.error
            title: view.controller.errorText
            actionLabel: L.km ? "ព្យាយាមម្ដងទៀត" : "Try again"
            actionKey: "pay_try_again"
            onAction: view.controller.retry()
        }

        ColumnLayout {
            objectName: "pay_pane"
            visible: view.controller.body === PayController.PaymentBody
            Layout.fillWidth: true
            spacing: 12

            ColumnLayout {
                visible: view.controller.cardRail
                Layout.fillWidth: true
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    text: L.km ? "បង់តាម Stripe" : "Pay with Stripe"
                    font.pixelSize: 18
                    font.bold: true
                    color: view.cardColour
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                }
                Label {
                    Layout.fillWidth: true
                    text: "Visa · Mastercard · Discover · UnionPay · Alipay"
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }
            Label {
                objectName: "pay_instruction"
                Layout.fillWidth: true
                text: view.controller.cashRail
                      ? (L.km ? "បង់ជារៀល ឬដុល្លារទៅដៃគូ ឬអ្នកលក់។ Orvo មិនទទួលសាច់ប្រាក់នេះទេ។"
                              : "Pay the partner or seller in riel or US dollars. Orvo does not take the cash.")
                      : (L.km ? "ស្កេនកូដ QR ដើម្បីបង់" : "Scan the QR code to pay")
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            QrCodeItem {
                objectName: "pay_qr"
                visible: !view.controller.cashRail
                Layout.alignment: Qt.AlignHCenter
                matrix: view.controller.matrix
                color: view.controller.cardRail ? view.cardColour : "black"
                Accessible.role: Accessible.Graphic
                Accessible.name: L.km ? "កូដ QR" : "QR code"
            }
            Label {
                objectName: "pay_hint"
                visible: !view.controller.cashRail
                Layout.fillWidth: true
                text: view.controller.hint
                color: Theme.textMuted
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            OrvoButton {
                objectName: "pay_paid"
                Layout.fillWidth: true
                text: view.controller.cardRail ? (L.km ? "បង់តាម Stripe" : "Pay with Stripe")
                                               : (L.km ? "ខ្ញុំបានបង់ហើយ" : "I have paid")
                onClicked: view.paid()
            }
        }
    }
}
