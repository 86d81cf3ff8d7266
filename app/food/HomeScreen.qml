import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvo

// The home desk: the seller's desk on top, then the kitchens that deliver to the chosen point.
Page {
    objectName: "desk_home"
    background: Rectangle { color: Theme.surface }

    DeskController {
        id: desk
        objectName: "desk_controller"
        searchText: search.text
    }

    Flickable {
        id: scroller
        objectName: "desk_scroller"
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
                id: column
                Layout.fillWidth: true
                Layout.maximumWidth: 840
                Layout.alignment: Qt.AlignHCenter
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 8
                Layout.bottomMargin: 24
                spacing: 12

                RowLayout {
                    objectName: "desk_header"
                    Layout.fillWidth: true
                    spacing: 4
                    Text {
                        Layout.fillWidth: true
                        text: "Orvo"
                        font.pixelSize: Theme.largeTitleSize
                        font.bold: true
                        color: Theme.primary
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    LanguageButton {}
                    OrvoIconButton {
                        objectName: "account_button"
                        glyph: Icons.person
                        tip: L.km ? "គណនី" : "Account"
                        onClicked: Nav.openAccount()
                    }
                }

                Label {
                    objectName: "desk_intro"
                    Layout.fillWidth: true
                    text: L.km ? "គ្រប់គ្រងទំនិញ តម្លៃ និងហាង។ កុំព្យូទ័រនេះអាចទទួលការដឹកបាន។ វាមិនចេញទៅដឹកទេ។"
                               : "Manage products, prices, and shops. This computer can receive a delivery. It does not go out and make one."
                    color: Theme.textMuted
                    wrapMode: Text.Wrap
                    lineHeight: 1.15
                }

                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    OrvoButton {
                        objectName: "open_business"
                        text: L.km ? "បើកអាជីវកម្ម" : "Open a business"
                        onClicked: Nav.openBusinessForm()
                    }
                    OrvoButton {
                        objectName: "list_vehicle"
                        kind: "outlined"
                        text: L.km ? "ដាក់យាន" : "List a vehicle"
                        onClicked: Nav.openVehicleForm()
                    }
                }

                Heading {
                    text: L.km ? "អាជីវកម្មរបស់ខ្ញុំ" : "My businesses"
                }
                Label {
                    objectName: "no_businesses"
                    Layout.fillWidth: true
                    visible: myBusinesses.count === 0
                    text: L.km ? "មិនទាន់មានអាជីវកម្ម។" : "No businesses yet."
                    color: Theme.textMuted
                    wrapMode: Text.Wrap
                }
                Repeater {
                    objectName: "business_list"
                    model: BusinessListModel {
                        id: myBusinesses
                    }
                    delegate: OrvoCard {
                        id: businessCard
                        required property businessListing business
                        objectName: "business_" + business.id
                        Layout.fillWidth: true
                        padding: 14
                        contentItem: RowLayout {
                            spacing: 12
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    Layout.fillWidth: true
                                    text: businessCard.business.name
                                    font.pixelSize: Theme.titleSize
                                    font.bold: true
                                    color: Theme.textOnSurface
                                    wrapMode: Text.Wrap
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: businessCard.business.kind
                                    color: Theme.textMuted
                                    wrapMode: Text.Wrap
                                }
                            }
                            OrvoButton {
                                objectName: "add_item_" + businessCard.business.id
                                kind: "text"
                                text: L.km ? "បន្ថែមទំនិញ" : "Add item"
                                subject: businessCard.business.name
                                onClicked: Nav.openShop(businessCard.business.id)
                            }
                        }
                    }
                }

                Heading {
                    Layout.topMargin: 8
                    text: L.km ? "ទទួលការដឹក" : "Get a delivery"
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Text {
                        id: deliverToLabel
                        text: L.km ? "ដឹកទៅ" : "Deliver to"
                        color: Theme.textOnSurface
                    }
                    ComboBox {
                        id: cityMenu
                        objectName: "deliver_to"
                        Layout.fillWidth: true
                        Layout.maximumWidth: 360
                        model: desk.cityNames
                        currentIndex: desk.cityIndex
                        focusPolicy: Qt.StrongFocus
                        Material.background: Theme.card
                        Accessible.name: deliverToLabel.text
                        Accessible.description: displayText
                        onActivated: index => desk.chooseCity(index)
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Text {
                        objectName: "search_radius"
                        text: FoodText.radius(KivoState.radiusKm, L.km)
                        font.weight: Font.DemiBold
                        color: Theme.textOnSurface
                    }
                    Slider {
                        id: radius
                        objectName: "radius_slider"
                        Layout.fillWidth: true
                        from: 1
                        to: 101
                        stepSize: 1
                        snapMode: Slider.SnapAlways
                        value: KivoState.radiusKm
                        focusPolicy: Qt.StrongFocus
                        Accessible.name: FoodText.radius(value, L.km)
                        // Not onMoved: a screen reader sets the value without moving the knob. The binding brings
                        // back the value just set, and setRadius ignores a change that small.
                        onValueChanged: KivoState.setRadius(value)

                        ToolTip {
                            parent: radius.handle
                            visible: radius.pressed
                            text: FoodText.radius(radius.value, L.km)
                        }
                    }
                }

                TextField {
                    id: search
                    objectName: "desk_search"
                    Layout.fillWidth: true
                    placeholderText: L.km ? "ស្វែងរកម្ហូប ឬភោជនីយដ្ឋាន" : "Search dishes or kitchens"
                    inputMethodHints: Qt.ImhNone
                    selectByMouse: true
                    leftPadding: 44
                    rightPadding: 14
                    topPadding: 12
                    bottomPadding: 12
                    color: Theme.textOnSurface
                    placeholderTextColor: Theme.textMuted
                    Accessible.name: placeholderText
                    background: Rectangle {
                        implicitHeight: 48
                        radius: 14
                        color: Theme.card
                        border.width: search.activeFocus ? 2 : 0
                        border.color: Theme.secondary
                    }

                    Icon {
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: Icons.search
                        color: Theme.textMuted
                    }
                }

                Flickable {
                    id: serviceRow
                    objectName: "service_row"
                    Layout.fillWidth: true
                    implicitHeight: chips.implicitHeight
                    contentWidth: chips.implicitWidth
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true

                    FocusReveal {
                        flickable: serviceRow
                        margin: 0
                    }

                    Row {
                        id: chips
                        spacing: 8
                        ServiceChip {
                            objectName: "service_food"
                            current: true
                            text: L.km ? "អាហារ" : "Food"
                        }
                        ServiceChip {
                            objectName: "service_rides"
                            text: L.km ? "ជិះ" : "Rides"
                            onClicked: Nav.openBooking("ride")
                        }
                        ServiceChip {
                            objectName: "service_rent"
                            text: L.km ? "ជួលយាន" : "Rent"
                            onClicked: Nav.openBooking("rent")
                        }
                        ServiceChip {
                            objectName: "service_send"
                            text: L.km ? "ផ្ញើអ្វីក៏បាន" : "Send anything"
                            onClicked: Nav.openBooking("send")
                        }
                    }
                }

                StatusPane {
                    objectName: "desk_loading"
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    visible: desk.loadState === DeskController.Loading
                    glyph: Icons.hourglass
                    title: L.km ? "កំពុងផ្ទុកភោជនីយដ្ឋាន…" : "Loading kitchens…"
                }
                StatusPane {
                    objectName: "desk_failed"
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    visible: desk.loadState === DeskController.Failed
                    glyph: Icons.noNetwork
                    title: L.km ? "មិនអាចផ្ទុកភោជនីយដ្ឋានបានទេ។" : "Could not load kitchens."
                    actionLabel: L.km ? "ព្យាយាមម្ដងទៀត" : "Try again"
                    onAction: desk.retry()
                }
                StatusPane {
                    objectName: "desk_nothing"
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    visible: desk.nothingMatches
                    glyph: Icons.restaurant
                    title: L.km ? "រកមិនឃើញ" : "Nothing matches"
                    body: L.km ? "គ្មានអ្វីក្នុងរង្វង់នេះទេ។ បង្កើនចំនួនគីឡូម៉ែត្រ។"
                               : "Nothing in this radius. Increase the kilometres."
                }

                ColumnLayout {
                    objectName: "kitchen_list"
                    Layout.fillWidth: true
                    spacing: 10
                    Repeater {
                        model: desk.kitchens
                        delegate: KitchenTile {
                            id: tile
                            Layout.fillWidth: true
                            onClicked: Nav.openMenu(tile.kitchen)
                            onChatRequested: Nav.openChat(tile.kitchen.id, tile.name)
                        }
                    }
                }
            }
        }
    }

    component Heading: Text {
        Layout.fillWidth: true
        font.pixelSize: Theme.titleSize + 2
        font.bold: true
        color: Theme.textOnSurface
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    // One service of the row; the current one is filled and does nothing when pressed.
    component ServiceChip: OrvoButton {
        id: chip
        property bool current: false
        Accessible.selected: current
        background: Rectangle {
            implicitHeight: 40
            implicitWidth: 64
            radius: height / 2
            color: chip.current ? Theme.primary : Theme.card
            border.width: chip.visualFocus ? 2 : (chip.current ? 0 : 1)
            border.color: chip.visualFocus ? Theme.secondary : Theme.cardBorder
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: chip.current ? Theme.textOnPrimary : Theme.textOnSurface
                opacity: chip.current ? 0 : chip.down ? 0.12 : chip.hovered ? 0.06 : 0
            }
        }
        contentItem: Text {
            text: chip.text
            font: chip.font
            color: chip.current ? Theme.textOnPrimary : Theme.textOnSurface
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
