import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvo

// One offer: a vehicle, a rental or the send card, with the price that applies. A card with a fare key also takes
// a driver price, which the rider then allows; Order hands over the price that applies and the driver choice.
OrvoCard {
    id: card

    property string title
    // Shown only on a card without a fare key.
    property string subtitle
    property alias appPrice: offer.appPrice
    property alias fareKey: offer.fareKey
    property bool withDriver: true
    // The driver choice is shown as plain text and cannot be changed.
    property bool driverFixed: false
    signal ordered(real price, bool withDriver)

    readonly property bool hasKey: fareKey !== ""
    readonly property string driverLabel: offer.withDriver ? (L.km ? "មានអ្នកបើក" : "With a driver")
                                                           : (L.km ? "បើកផ្ទាល់" : "Self-drive")
    // Screen readers hear each control of the card followed by what it is for: "Propose for Motorcycle".
    readonly property string forTitle: (L.km ? "សម្រាប់ " : "for ") + title
    readonly property string key: hasKey ? fareKey : "send"

    objectName: "offer_" + key
    padding: 14

    OfferController {
        id: offer
        withDriver: card.withDriver
        onOrdered: (price, driver) => card.ordered(price, driver)
    }

    contentItem: ColumnLayout {
        spacing: 0

        Label {
            objectName: "offer_title"
            Layout.fillWidth: true
            text: card.title
            font.pixelSize: Theme.titleSize
            font.bold: true
            color: Theme.textOnSurface
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        }
        Label {
            objectName: "offer_line"
            Layout.fillWidth: true
            visible: text !== ""
            text: card.hasKey ? card.driverLabel + " · " + (L.km ? "តម្លៃកម្មវិធី" : "App price") : card.subtitle
            color: Theme.textMuted
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "offer_price"
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: offer.priceText
            font.weight: Font.DemiBold
            color: Theme.textOnSurface
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        }

        Label {
            objectName: "driver_fixed_" + card.key
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: card.hasKey && card.driverFixed
            text: card.driverLabel
            color: Theme.textOnSurface
            wrapMode: Text.Wrap
        }
        OrvoSwitch {
            objectName: "driver_switch_" + card.key
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: card.hasKey && !card.driverFixed
            text: card.driverLabel
            subject: card.forTitle
            checked: offer.withDriver
            onToggled: offer.withDriver = checked
        }

        // The field and its buttons, each centred on the row's height, wrapping on a narrow card.
        Flow {
            id: priceRow
            readonly property real rowHeight: Math.max(driverPrice.implicitHeight, propose.implicitHeight)
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: card.hasKey
            spacing: 8

            Item {
                width: 140
                height: priceRow.rowHeight
                TextField {
                    id: driverPrice
                    objectName: "driver_price_" + card.key
                    width: parent.width
                    anchors.verticalCenter: parent.verticalCenter
                    // The style leaves a deep blank under the line; keep the line close to the text.
                    bottomPadding: 8
                    placeholderText: L.km ? "តម្លៃអ្នកបើក" : "Driver price"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly | Qt.ImhNoPredictiveText
                    selectByMouse: true
                    Accessible.name: placeholderText + " " + card.forTitle
                    onAccepted: offer.propose(text)
                }
            }
            Item {
                width: propose.implicitWidth
                height: priceRow.rowHeight
                OrvoButton {
                    id: propose
                    objectName: "propose_" + card.key
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "tonal"
                    text: L.km ? "ស្នើ" : "Propose"
                    subject: card.forTitle
                    onClicked: offer.propose(driverPrice.text)
                }
            }
            Item {
                width: allow.implicitWidth
                height: priceRow.rowHeight
                visible: offer.pending
                OrvoButton {
                    id: allow
                    objectName: "allow_" + card.key
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "outlined"
                    text: L.km ? "យល់ព្រមតម្លៃនេះ" : "Allow this price"
                    subject: card.forTitle
                    onClicked: offer.allow()
                }
            }
        }
        Label {
            objectName: "pending_" + card.key
            Layout.fillWidth: true
            Layout.topMargin: 6
            visible: offer.pending
            text: L.km ? "អ្នកជិះមិនទាន់យល់ព្រមតម្លៃនេះ។ តម្លៃកម្មវិធីនៅតែប្រើ។"
                       : "The rider has not allowed this price yet. The app price still applies."
            color: Theme.secondary
            wrapMode: Text.Wrap
        }

        OrvoButton {
            objectName: "order_" + card.key
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 8
            text: L.km ? "បញ្ជាទិញ" : "Order"
            subject: card.title
            onClicked: offer.order()
        }
    }
}
