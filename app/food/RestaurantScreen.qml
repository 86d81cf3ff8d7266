import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvo

// A kitchen's menu: its dishes with Add or − count +, and while the cart holds this kitchen's dishes the way to
// pay: a dark bar under the list in a narrow window, a summary card beside it in a wide one.
Page {
    id: screen

    required property kitchen kitchen
    readonly property string kitchenName: KivoState.km ? kitchen.nameKm : kitchen.nameEn

    function openChat() {
        Nav.openChat(kitchen.id, kitchenName)
    }

    objectName: "restaurant_screen"
    background: Rectangle { color: Theme.surface }

    MenuController {
        id: menu
        objectName: "menu_controller"
        kitchen: screen.kitchen
        windowWidth: screen.width
    }

    header: ScreenBar {
        title: screen.kitchenName
        OrvoIconButton {
            objectName: "menu_chat"
            glyph: Icons.chat
            tip: L.km ? "ជជែក" : "Chat"
            onClicked: screen.openChat()
        }
    }

    RowLayout {
        width: menu.contentWidth
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 0

        ColumnLayout {
            Layout.preferredWidth: menu.listWidth
            Layout.maximumWidth: menu.listWidth
            Layout.fillHeight: true
            spacing: 0

            Flickable {
                id: scroller
                objectName: "menu_scroller"
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: width
                contentHeight: list.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}

                FocusReveal { flickable: scroller }

                ColumnLayout {
                    id: list
                    width: scroller.width
                    spacing: 0

                    Label {
                        objectName: "menu_line"
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.topMargin: 8
                        text: FoodText.kitchen(screen.kitchen, KivoState.km)
                        color: Theme.textMuted
                        wrapMode: Text.Wrap
                    }
                    ReplyMark {
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.topMargin: 6
                        threadKey: screen.kitchen.id
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.margins: 16
                        spacing: 8
                        Repeater {
                            model: menu.dishes
                            delegate: DishCard {}
                        }
                    }
                }
            }

            CartBar {
                objectName: "cart_bar"
                Layout.fillWidth: true
                visible: menu.showsBar
                onClicked: Nav.openPay()
            }
        }

        CheckoutSummary {
            objectName: "checkout_summary"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 16
            visible: menu.showsSummary
            onOrder: Nav.openPay()
        }
    }

    component DishCard: OrvoCard {
        id: card
        required property var modelData
        required property int index
        readonly property int count: menu.counts[index] ?? 0
        readonly property string dishName: KivoState.km ? modelData.nameKm : modelData.nameEn

        objectName: "dish_" + modelData.id
        Layout.fillWidth: true
        padding: 14

        contentItem: RowLayout {
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label {
                    Layout.fillWidth: true
                    text: card.dishName
                    font.pixelSize: Theme.titleSize
                    font.bold: true
                    color: Theme.textOnSurface
                    wrapMode: Text.Wrap
                }
                Label {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    text: KivoState.km ? card.modelData.descKm : card.modelData.descEn
                    color: Theme.textMuted
                    wrapMode: Text.Wrap
                }
                Label {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: FoodText.price(card.modelData.priceUsd)
                    font.weight: Font.DemiBold
                    color: Theme.textOnSurface
                    wrapMode: Text.Wrap
                }
            }

            OrvoButton {
                objectName: "add_" + card.modelData.id
                visible: card.count === 0
                text: L.km ? "បន្ថែម" : "Add"
                subject: card.dishName
                onClicked: menu.add(card.index)
            }
            RowLayout {
                visible: card.count > 0
                spacing: 0
                OrvoIconButton {
                    objectName: "less_" + card.modelData.id
                    glyph: Icons.remove
                    tip: L.km ? "ដកចេញមួយ" : "One less"
                    subject: card.dishName
                    background: Rectangle {
                        radius: 20
                        color: Theme.tonal
                        border.width: parent.visualFocus ? 2 : 0
                        border.color: Theme.secondary
                    }
                    onClicked: menu.remove(card.index)
                }
                Label {
                    objectName: "count_" + card.modelData.id
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    Layout.minimumWidth: 20
                    horizontalAlignment: Text.AlignHCenter
                    text: card.count
                    font.pixelSize: Theme.titleSize
                    font.bold: true
                    color: Theme.textOnSurface
                }
                OrvoIconButton {
                    objectName: "more_" + card.modelData.id
                    glyph: Icons.add
                    glyphColor: Theme.textOnPrimary
                    tip: L.km ? "បន្ថែមមួយទៀត" : "One more"
                    subject: card.dishName
                    background: Rectangle {
                        radius: 20
                        color: Theme.primary
                        border.width: parent.visualFocus ? 2 : 0
                        border.color: Theme.secondary
                    }
                    onClicked: menu.add(card.index)
                }
            }
        }
    }

    // The cart in a narrow window: the whole bar leads to the pay screen.
    component CartBar: AbstractButton {
        id: bar
        focusPolicy: Qt.StrongFocus
        hoverEnabled: true
        leftPadding: 20
        rightPadding: 20
        topPadding: 14
        bottomPadding: 14
        text: L.km ? "បញ្ជាទិញ" : "Order"
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.description: count.text
        Accessible.onPressAction: bar.clicked()
        Keys.onReturnPressed: bar.clicked()
        Keys.onEnterPressed: bar.clicked()

        background: Rectangle {
            color: "#1A1410"
            border.width: bar.visualFocus ? 2 : 0
            border.color: Theme.tonal
            Rectangle {
                anchors.fill: parent
                color: "white"
                opacity: bar.down ? 0.12 : bar.hovered ? 0.06 : 0
            }
        }
        contentItem: RowLayout {
            spacing: 12
            Text {
                id: count
                objectName: "cart_bar_text"
                Layout.fillWidth: true
                text: FoodText.cartBar(KivoState.itemCount, KivoState.totalUsd, L.km)
                font.weight: Font.DemiBold
                color: "white"
                elide: Text.ElideRight
            }
            Text {
                text: bar.text
                font.bold: true
                color: "white"
            }
        }
    }
}
