import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvo

// Every order ends here: its details and rail choice, then the QR code of the selected rail or the cash
// instruction, and "I have paid". Opened without arguments; the order is whatever the state holds.
Page {
    id: screen

    objectName: "pay_screen"
    background: Rectangle { color: Theme.surface }
    header: ScreenBar {
        title: L.km ? "បង់ប្រាក់" : "Pay"
    }

    PayController {
        id: pay
        windowWidth: screen.width
        onOrderFinished: Nav.home()
    }

    StackView.onRemoved: pay.leave()

    ReceiptDialog {
        id: receipt
        onClosed: pay.finishOrder()
    }

    Loader {
        id: content
        width: Math.min(parent.width, 980)
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter
        sourceComponent: pay.sideBySide ? sideBySide : stacked
    }

    Component {
        id: detailsPane
        OrderDetails {
            noteText: pay.note
            onRailChosen: id => pay.chooseRail(id)
            onNoteEdited: text => pay.editNote(text)
        }
    }

    Component {
        id: bodyPane
        PayBody {
            controller: pay
            onPaid: receipt.open()
        }
    }

    // From 840 pixels: the details on the left and the body on the right, each scrolling on its own.
    Component {
        id: sideBySide
        Row {
            ScrollView {
                id: left
                width: content.width / 2
                height: content.height
                contentWidth: availableWidth
                Item {
                    width: left.availableWidth
                    implicitHeight: detailsLoader.implicitHeight + 16
                    Loader {
                        id: detailsLoader
                        x: 16
                        y: 8
                        width: parent.width - 32
                        sourceComponent: detailsPane
                    }
                }
            }
            ScrollView {
                id: right
                width: content.width / 2
                height: content.height
                contentWidth: availableWidth
                Loader {
                    width: right.availableWidth
                    sourceComponent: bodyPane
                }
            }
        }
    }

    // Narrower: one column, the details first and the body under them.
    Component {
        id: stacked
        ScrollView {
            id: column
            contentWidth: availableWidth
            ColumnLayout {
                width: column.availableWidth
                spacing: 0
                Loader {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                    sourceComponent: detailsPane
                }
                Loader {
                    Layout.fillWidth: true
                    sourceComponent: bodyPane
                }
            }
        }
    }
}
