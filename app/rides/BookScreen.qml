import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvo

// Rides, renting or buying a vehicle, and sending anything: what the service is, and what can be ordered. An order
// becomes the state's booking and the pay screen opens above this one.
Page {
    id: screen

    // "ride", "rent" or "send".
    required property string kind

    objectName: "book_screen"
    background: Rectangle { color: Theme.surface }
    header: ScreenBar {
        title: book.title
    }

    BookController {
        id: book
        kind: screen.kind
        onPayRequested: Nav.openPay()
    }

    Flickable {
        id: scroller
        objectName: "book_scroller"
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
                Layout.maximumWidth: 840
                Layout.alignment: Qt.AlignHCenter
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 8
                Layout.bottomMargin: 32
                spacing: 0

                Label {
                    objectName: "book_radius"
                    Layout.fillWidth: true
                    text: book.radiusText
                    font.weight: Font.DemiBold
                    color: Theme.textOnSurface
                }
                Label {
                    objectName: "book_body"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: 16
                    text: book.body
                    color: Theme.textMuted
                    wrapMode: Text.Wrap
                    lineHeight: 1.15
                }

                Loader {
                    objectName: "book_cards"
                    Layout.fillWidth: true
                    sourceComponent: screen.kind === "ride" ? rides
                                   : screen.kind === "rent" ? rentals
                                   : screen.kind === "send" ? sending : null
                }
            }
        }
    }

    Component {
        id: rides
        ColumnLayout {
            spacing: 10
            Repeater {
                model: book.vehicles
                delegate: OfferTile {
                    required property vehicleOffer modelData
                    Layout.fillWidth: true
                    title: L.km ? modelData.nameKm : modelData.nameEn
                    appPrice: modelData.fare
                    fareKey: book.rideKey(modelData.id)
                    driverFixed: true
                    onOrdered: price => book.orderRide(modelData.id, price)
                }
            }
        }
    }

    Component {
        id: rentals
        TradeBoard {
            vehicles: book.vehicles
            onBooked: (title, price) => book.orderRent(title, price)
        }
    }

    Component {
        id: sending
        OfferTile {
            title: L.km ? "ផ្ញើឥឡូវ" : "Send now"
            subtitle: L.km ? "គ្មានប្រភេទហាមឃាត់លើកលែងតែច្បាប់។" : "No category bans except the law."
            appPrice: 0.90
            onOrdered: price => book.orderSend(price)
        }
    }
}
