import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvo

// Adding an item to a business: a photo from the computer's files, a description that includes Khmer, and a price
// in dollars. A save that works closes the screen; one that does not keeps everything and says why.
Page {
    id: screen

    required property string businessId

    objectName: "add_item_screen"
    background: Rectangle { color: Theme.surface }
    header: ScreenBar {
        title: L.km ? "បន្ថែមទំនិញ" : "Add item"
    }

    function save() { form.save(descriptionField.text, priceField.text) }

    AddItemForm {
        id: form
        businessId: screen.businessId
        onSaved: if (screen.StackView.status === StackView.Active) Nav.pop()
    }

    Flickable {
        id: scroller
        objectName: "add_item_scroller"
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
                Layout.maximumWidth: 560
                Layout.alignment: Qt.AlignHCenter
                Layout.margins: 16
                spacing: 12

                AbstractButton {
                    id: photoBox
                    objectName: "item_photo"
                    Layout.fillWidth: true
                    implicitHeight: 180
                    focusPolicy: Qt.StrongFocus
                    hoverEnabled: true
                    text: L.km ? "បន្ថែមរូប" : "Add photo"
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.description: form.photoProblem
                    Accessible.onPressAction: form.choosePhoto()
                    Keys.onReturnPressed: form.choosePhoto()
                    Keys.onEnterPressed: form.choosePhoto()
                    onClicked: form.choosePhoto()

                    background: Rectangle {
                        radius: 12
                        color: Theme.card
                        border.width: photoBox.visualFocus ? 2 : 1
                        border.color: photoBox.visualFocus ? Theme.secondary : Theme.cardBorder
                        Rectangle {
                            anchors.fill: parent
                            radius: parent.radius
                            color: Theme.textOnSurface
                            opacity: photoBox.down ? 0.08 : photoBox.hovered ? 0.04 : 0
                        }
                    }
                    contentItem: Item {
                        Column {
                            anchors.centerIn: parent
                            width: parent.width - 32
                            visible: !form.hasPhoto
                            spacing: 4
                            Icon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                glyph: Icons.addPhoto
                                size: 32
                                color: Theme.secondary
                            }
                            Text {
                                width: parent.width
                                text: photoBox.text
                                font.weight: Font.DemiBold
                                color: Theme.textOnSurface
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                            }
                        }
                        ItemPhoto {
                            objectName: "item_photo_preview"
                            anchors.fill: parent
                            anchors.margins: 1
                            visible: form.hasPhoto
                            key: form.photoKey
                            radius: 11
                        }
                    }
                }
                Label {
                    objectName: "item_photo_problem"
                    Layout.fillWidth: true
                    visible: form.photoProblem !== ""
                    text: form.photoProblem
                    color: Theme.error
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }

                LabelledField {
                    id: descriptionField
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    key: "item_description"
                    label: L.km ? "ការពិពណ៌នាជាភាសាខ្មែរ" : "Description in Khmer"
                    onAccepted: screen.save()
                }
                LabelledField {
                    id: priceField
                    Layout.fillWidth: true
                    key: "item_price"
                    label: L.km ? "តម្លៃ (USD)" : "Price (USD)"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onAccepted: screen.save()
                }

                Label {
                    objectName: "item_error"
                    Layout.fillWidth: true
                    visible: form.errorText !== ""
                    text: form.errorText
                    color: Theme.error
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }

                OrvoButton {
                    objectName: "save_item"
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    text: L.km ? "រក្សាទុកទំនិញ" : "Save item"
                    onClicked: screen.save()
                }
            }
        }
    }
}
