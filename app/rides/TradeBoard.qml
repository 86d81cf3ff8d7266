pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvo

// The rental board: the regular vehicles and the user's vehicles around the delivery point, for rent or for sale.
// Ordering one reports the title and the price to book; both tabs book a rental.
ColumnLayout {
    id: board

    // The regular vehicles of the market (VehicleOffer values), in the table's order.
    required property var vehicles
    signal booked(string title, real price)

    objectName: "trade_board"
    spacing: 0

    TradeBoardController {
        id: trade
    }

    Label {
        Layout.fillWidth: true
        text: L.km ? "ឡាន ម៉ូតូ កង់ ទូកទូក — ជួល ឬទិញ មានអ្នកបើក ឬអត់។"
                   : "Car, motorcycle, bicycle, or tuktuk — rent or buy, with a driver or without."
        color: Theme.textOnSurface
        wrapMode: Text.Wrap
    }
    Flow {
        Layout.fillWidth: true
        Layout.topMargin: 8
        spacing: 8
        ChoiceChip {
            objectName: "tab_rent"
            text: L.km ? "ជួល" : "For rent"
            selected: !trade.forSale
            onClicked: trade.forSale = false
        }
        ChoiceChip {
            objectName: "tab_sale"
            text: L.km ? "លក់" : "For sale"
            selected: trade.forSale
            onClicked: trade.forSale = true
        }
    }
    Heading {
        objectName: "board_heading"
        Layout.topMargin: 12
        text: trade.forSale ? (L.km ? "លក់" : "For sale") : (L.km ? "យានធម្មតា" : "Regular vehicles")
    }

    ColumnLayout {
        objectName: "regular_vehicles"
        Layout.fillWidth: true
        Layout.topMargin: 8
        spacing: 10
        Repeater {
            model: board.vehicles
            delegate: OfferTile {
                required property vehicleOffer modelData
                Layout.fillWidth: true
                title: L.km ? modelData.nameKm : modelData.nameEn
                appPrice: trade.regularPrice(modelData, trade.forSale)
                fareKey: trade.regularKey(modelData.id, trade.forSale)
                onOrdered: price => board.booked(modelData.nameEn, price)
            }
        }
    }

    Heading {
        objectName: "my_vehicles"
        Layout.topMargin: 8
        visible: covered.count > 0
        text: L.km ? "យានរបស់ខ្ញុំ" : "My vehicles"
    }
    ColumnLayout {
        objectName: "listed_vehicles"
        Layout.fillWidth: true
        Layout.topMargin: covered.count > 0 ? 8 : 0
        spacing: 10
        Repeater {
            model: VehicleListModel {
                id: covered
                coveredOnly: true
            }
            delegate: OfferTile {
                required property listedVehicle vehicle
                Layout.fillWidth: true
                title: vehicle.kind
                appPrice: trade.listedPrice(vehicle, trade.forSale)
                fareKey: trade.listedKey(vehicle.id, trade.forSale)
                withDriver: vehicle.withDriver
                onOrdered: price => board.booked(vehicle.kind, price)
            }
        }
    }

    Label {
        Layout.fillWidth: true
        Layout.topMargin: 8
        text: L.km ? "ឧទាហរណ៍យានរបស់ដៃគូ។ Orvo មិនកាន់កាប់ និងមិនដំណើរការយានទេ។"
                   : "Examples of partner-owned vehicles. Orvo does not own or operate them."
        color: Theme.textMuted
        wrapMode: Text.Wrap
    }

    component Heading: Label {
        Layout.fillWidth: true
        font.pixelSize: Theme.titleSize
        font.bold: true
        color: Theme.textOnSurface
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
    }
}
