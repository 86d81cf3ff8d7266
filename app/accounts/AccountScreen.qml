pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvo

// The user's hub: who is signed in, the ways to earn, what the user opened and listed, and sign-out.
Page {
    id: screen

    // The gate shows the sign-in screen once nothing is above it.
    function signOut() {
        KivoState.signOut()
        Nav.homeAtOnce()
    }

    objectName: "account_screen"
    background: Rectangle { color: Theme.surface }
    header: ScreenBar {
        title: L.km ? "គណនី" : "Account"
    }


    AccountSummary {
        id: account
    }

    Flickable {
        id: scroller
        objectName: "account_scroller"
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
                spacing: 12

                ColumnLayout {
                    objectName: "account_user"
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        objectName: "account_display_name"
                        Layout.fillWidth: true
                        text: account.signedIn ? account.displayName : (L.km ? "មិនអាចចូលបានទេ។" : "Could not sign in.")
                        font.pixelSize: 20
                        font.bold: account.signedIn
                        color: Theme.textOnSurface
                        wrapMode: Text.Wrap
                    }
                    Label {
                        objectName: "account_method_line"
                        Layout.fillWidth: true
                        visible: account.signedIn
                        text: account.methodLine
                        color: Theme.textMuted
                        wrapMode: Text.Wrap
                    }
                }

                SectionHead {
                    Layout.topMargin: 8
                    text: L.km ? "រកប្រាក់ជាមួយ Orvo" : "Earn with Orvo"
                }
                Label {
                    Layout.fillWidth: true
                    text: L.km ? "បើកអាជីវកម្មស្របច្បាប់ណាក៏បាន បើកបរ ឬដាក់យានឲ្យជួល។ មួយកម្មវិធី — មិនមែនកម្មវិធីអ្នកបើកដាច់ដោយឡែក។"
                               : "Open any lawful business, drive, or list a vehicle. One app — not a separate driver app."
                    color: Theme.textMuted
                    wrapMode: Text.Wrap
                    lineHeight: 1.15
                }
                Label {
                    Layout.fillWidth: true
                    text: L.km ? "អ្នកបើកជាដៃគូកម្ពុជាឯករាជ្យ។ Orvo មិនកាន់កាប់តាក់ស៊ី រ៉ឺម៉ក ឬយានសាធារណៈផ្សេងទេ។"
                               : "Drivers are independent Cambodian partners. Orvo does not own taxis, tuk-tuks, or other public-transport vehicles."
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

                SectionHead {
                    Layout.topMargin: 8
                    text: L.km ? "អាជីវកម្មរបស់ខ្ញុំ" : "My businesses"
                }
                Label {
                    objectName: "account_no_businesses"
                    Layout.fillWidth: true
                    visible: businesses.count === 0
                    text: L.km ? "មិនទាន់មានអាជីវកម្ម។" : "No businesses yet."
                    color: Theme.textMuted
                    wrapMode: Text.Wrap
                }
                Repeater {
                    model: BusinessListModel {
                        id: businesses
                    }
                    delegate: OrvoCard {
                        id: businessCard
                        required property businessListing business
                        objectName: "account_business_" + business.id
                        Layout.fillWidth: true
                        padding: 14
                        contentItem: ColumnLayout {
                            spacing: 4
                            Label {
                                objectName: "account_business_name"
                                Layout.fillWidth: true
                                text: businessCard.business.name
                                font.pixelSize: Theme.titleSize
                                font.bold: true
                                color: Theme.textOnSurface
                                wrapMode: Text.Wrap
                            }
                            Label {
                                objectName: "account_business_line"
                                Layout.fillWidth: true
                                text: account.businessLine(businessCard.business)
                                color: Theme.textMuted
                                wrapMode: Text.Wrap
                            }
                            ReplyMark {
                                Layout.fillWidth: true
                                threadKey: businessCard.business.id
                            }
                            Flow {
                                Layout.fillWidth: true
                                Layout.topMargin: 4
                                spacing: 8
                                OrvoButton {
                                    objectName: "account_add_item_" + businessCard.business.id
                                    kind: "outlined"
                                    text: L.km ? "បន្ថែមទំនិញ" : "Add item"
                                    subject: businessCard.business.name
                                    onClicked: Nav.openShop(businessCard.business.id)
                                }
                                OrvoButton {
                                    objectName: "account_chat_" + businessCard.business.id
                                    kind: "outlined"
                                    text: L.km ? "ជជែក" : "Chat"
                                    subject: businessCard.business.name
                                    onClicked: Nav.openChat(businessCard.business.id, businessCard.business.name)
                                }
                            }
                        }
                    }
                }

                SectionHead {
                    Layout.topMargin: 8
                    text: L.km ? "យានរបស់ខ្ញុំ" : "My vehicles"
                }
                Label {
                    objectName: "account_no_vehicles"
                    Layout.fillWidth: true
                    visible: vehicles.count === 0
                    text: L.km ? "មិនទាន់មានយានដាក់។" : "No vehicles listed yet."
                    color: Theme.textMuted
                    wrapMode: Text.Wrap
                }
                Repeater {
                    model: VehicleListModel {
                        id: vehicles
                    }
                    delegate: OrvoCard {
                        id: vehicleCard
                        required property listedVehicle vehicle
                        objectName: "account_vehicle_" + vehicle.id
                        Layout.fillWidth: true
                        padding: 14
                        contentItem: ColumnLayout {
                            spacing: 2
                            Label {
                                objectName: "account_vehicle_kind"
                                Layout.fillWidth: true
                                text: vehicleCard.vehicle.kind
                                font.pixelSize: Theme.titleSize
                                font.bold: true
                                color: Theme.textOnSurface
                                wrapMode: Text.Wrap
                            }
                            Label {
                                objectName: "account_vehicle_driver"
                                Layout.fillWidth: true
                                text: vehicleCard.vehicle.withDriver ? (L.km ? "មានអ្នកបើក" : "With a driver") : (L.km ? "បើកផ្ទាល់" : "Self-drive")
                                color: Theme.textMuted
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }

                OrvoButton {
                    objectName: "sign_out"
                    Layout.topMargin: 8
                    kind: "text"
                    text: L.km ? "ចាកចេញ" : "Sign out"
                    onClicked: screen.signOut()
                }
            }
        }
    }

    component SectionHead: Label {
        Layout.fillWidth: true
        font.pixelSize: Theme.titleSize + 2
        font.bold: true
        color: Theme.textOnSurface
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
    }
}
