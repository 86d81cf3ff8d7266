pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvo

// A business's page: what it is and who sells, how to pay, how fast it replies, and its items, each to order or to
// take down. Complaints, new items and the chat start here. A business no longer listed shows only "Shop".
Page {
    id: screen

    required property string businessId

    function order(itemId) {
        if (shop.order(itemId))
            Nav.openPay()
    }
    function takeDown(itemId) {
        shop.takeDown(itemId)
        Nav.notice(L.km ? "ទំនិញត្រូវបានដក។" : "The item was removed.")
    }
    function complain(text) {
        shop.complain(text)
        Nav.notice(L.km ? "ការតវ៉ាត្រូវបានកត់ត្រា។ Orvo នឹងពិនិត្យ។" : "The complaint is recorded. Orvo will review it.")
    }

    objectName: "shop_screen"
    background: Rectangle { color: Theme.surface }
    header: ScreenBar {
        title: shop.known ? shop.name : (L.km ? "ហាង" : "Shop")
        OrvoIconButton {
            objectName: "shop_chat_icon"
            visible: shop.known
            glyph: Icons.chat
            tip: L.km ? "ជជែក" : "Chat"
            subject: shop.name
            onClicked: Nav.openChat(screen.businessId, shop.name)
        }
    }

    ShopPage {
        id: shop
        businessId: screen.businessId
    }

    ComplaintDialog {
        id: complaint
        onFiled: text => screen.complain(text)
    }

    Flickable {
        id: scroller
        objectName: "shop_scroller"
        anchors.fill: parent
        visible: shop.known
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
                spacing: 10

                Label {
                    objectName: "shop_kind_line"
                    Layout.fillWidth: true
                    text: shop.kindLine
                    font.weight: Font.DemiBold
                    color: Theme.textOnSurface
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "shop_seller_line"
                    Layout.fillWidth: true
                    visible: shop.sellerLine !== ""
                    text: shop.sellerLine
                    color: Theme.textMuted
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "shop_payment_notice"
                    Layout.fillWidth: true
                    text: L.km ? "បង់តាម ABA Pay, Bakong, ACLEDA, Wing Bank, សាច់ប្រាក់ ឬ Visa, Mastercard, Discover, UnionPay និង Alipay តាម Stripe។ Orvo មិនកាន់សមតុល្យ។"
                               : "Pay with ABA Pay, Bakong, ACLEDA, Wing Bank, cash, or Visa, Mastercard, Discover, UnionPay, and Alipay through Stripe. Orvo does not hold a balance."
                    color: Theme.textMuted
                    wrapMode: Text.Wrap
                    lineHeight: 1.15
                }
                ReplyMark {
                    Layout.fillWidth: true
                    threadKey: screen.businessId
                }

                Flow {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    spacing: 8
                    OrvoButton {
                        objectName: "consumer_report"
                        kind: "outlined"
                        text: L.km ? "តវ៉ា" : "Complaint"
                        onClicked: complaint.open()
                    }
                    OrvoButton {
                        objectName: "add_item"
                        text: L.km ? "បន្ថែមទំនិញ" : "Add item"
                        onClicked: Nav.openAddItem(screen.businessId)
                    }
                    OrvoButton {
                        objectName: "shop_chat"
                        kind: "outlined"
                        text: L.km ? "ជជែក" : "Chat"
                        onClicked: Nav.openChat(screen.businessId, shop.name)
                    }
                }

                Label {
                    objectName: "shop_no_items"
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    visible: items.count === 0
                    text: L.km ? "មិនទាន់មានទំនិញ។" : "No items yet."
                    color: Theme.textMuted
                    wrapMode: Text.Wrap
                }
                Repeater {
                    objectName: "shop_items"
                    model: ShopItemListModel {
                        id: items
                        businessId: screen.businessId
                    }
                    delegate: ItemCard {
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    // One item: its photo, its title and price, Remove item under them and Order at the end of the row.
    component ItemCard: OrvoCard {
        id: card
        required property shopItem item

        objectName: "shop_item_" + item.id
        padding: 12

        contentItem: RowLayout {
            spacing: 12
            ItemPhoto {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 72
                implicitHeight: 72
                key: ItemPhotos.itemKey(card.item.id)
                radius: 8
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "item_title"
                    Layout.fillWidth: true
                    text: card.item.title
                    font.pixelSize: Theme.titleSize
                    font.bold: true
                    color: Theme.textOnSurface
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "item_price_line"
                    Layout.fillWidth: true
                    text: FoodText.price(card.item.priceUsd)
                    font.weight: Font.DemiBold
                    color: Theme.textOnSurface
                    wrapMode: Text.Wrap
                }
                OrvoButton {
                    objectName: "takedown_" + card.item.id
                    Layout.leftMargin: -12
                    kind: "text"
                    text: L.km ? "ដកទំនិញ" : "Remove item"
                    subject: card.item.title
                    onClicked: screen.takeDown(card.item.id)
                }
            }
            OrvoButton {
                objectName: "order_" + card.item.id
                Layout.alignment: Qt.AlignVCenter
                text: L.km ? "បញ្ជាទិញ" : "Order"
                subject: card.item.title
                onClicked: screen.order(card.item.id)
            }
        }
    }
}
