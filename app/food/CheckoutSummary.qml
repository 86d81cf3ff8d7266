import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvo

// The cart beside a kitchen's menu in a wide window: what the order costs, and the way to pay.
OrvoCard {
    id: summary

    signal order

    contentItem: ColumnLayout {
        spacing: 4

        Text {
            Layout.fillWidth: true
            text: L.km ? "រទេះ" : "Cart"
            font.pixelSize: Theme.largeTitleSize
            font.bold: true
            color: Theme.textOnSurface
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item {
            Layout.fillHeight: true
        }
        SumLine {
            objectName: "summary_food"
            text: (L.km ? "ម្ហូប" : "Food") + "  " + FoodText.usd(KivoState.subtotalUsd)
        }
        SumLine {
            objectName: "summary_delivery"
            text: (L.km ? "ថ្លៃដឹក" : "Delivery") + "  " + FoodText.usd(KivoState.deliveryUsd)
        }
        SumLine {
            objectName: "summary_fee"
            text: (L.km ? "ថ្លៃសេវា" : "Service fee") + "  " + FoodText.fee(KivoState.saleUsd)
        }
        SumLine {
            objectName: "summary_total"
            Layout.topMargin: 8
            text: (L.km ? "សរុប" : "Total") + "  " + FoodText.usd(KivoState.totalUsd) + " · "
                  + FoodText.khr(KivoState.totalUsd)
            font.bold: true
        }
        OrvoButton {
            objectName: "summary_order"
            Layout.fillWidth: true
            Layout.topMargin: 12
            text: L.km ? "បញ្ជាទិញ" : "Order"
            onClicked: summary.order()
        }
    }

    component SumLine: Label {
        Layout.fillWidth: true
        color: Theme.textOnSurface
        wrapMode: Text.Wrap
    }
}
