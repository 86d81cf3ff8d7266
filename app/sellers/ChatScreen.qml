import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvo

// Not ComponentBehavior: Bound: with it, Qt 6.4's list view makes its header and footer before their component is
// ready.
//
// One chat between a customer and a kitchen or business. Both sides are typed on this desk: everyone writes as the
// customer, and the owner of the business can also answer as the business.
Page {
    id: screen

    required property string threadKey
    // The page's own title: what the bar shows.
    required title

    // The field is emptied whether or not anything was sent, and keeps the focus for the next message.
    function send(fromBusiness) {
        chat.send(fromBusiness, field.text)
        field.clear()
        field.forceActiveFocus()
    }

    objectName: "chat_screen"
    background: Rectangle { color: Theme.surface }
    header: ScreenBar {
        title: screen.title
    }

    ChatController {
        id: chat
        threadKey: screen.threadKey
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.maximumWidth: 640
            Layout.alignment: Qt.AlignHCenter
            spacing: 0

            ReplyMark {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 8
                threadKey: screen.threadKey
            }

            Label {
                objectName: "chat_empty"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 16
                visible: messages.count === 0
                text: L.km ? "មិនទាន់មានសារ។ អាចសរសេរបានតាំងពីថ្ងៃដំបូង។" : "No messages yet. You can write from day one."
                color: Theme.textMuted
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }

            ListView {
                id: thread
                objectName: "chat_thread"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: messages.count > 0
                clip: true
                spacing: 8
                // Room above the first bubble and below the last; the view counts these in its ends, as it does
                // not count its margins.
                header: edgeRoom
                footer: edgeRoom
                boundsBehavior: Flickable.StopAtBounds
                // A long thread keeps a screenful of bubbles and hands them on as it scrolls.
                reuseItems: true
                keyNavigationEnabled: false
                activeFocusOnTab: true
                Accessible.role: Accessible.List
                Accessible.name: L.km ? "សារ" : "Messages"
                ScrollBar.vertical: ScrollBar {}

                model: ChatThreadModel {
                    id: messages
                    threadKey: screen.threadKey
                }
                delegate: MessageRow {}

                EndFollower { view: thread }
                KeyScroller { flickable: thread }

                // Where the keyboard is: the arrows and page keys scroll the thread.
                Rectangle {
                    parent: thread
                    anchors.fill: parent
                    z: 1
                    visible: thread.activeFocus
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.secondary
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: replyButton.visible ? 8 : 16
                spacing: 8

                TextField {
                    id: field
                    objectName: "chat_field"
                    Layout.fillWidth: true
                    placeholderText: L.km ? "សារ" : "Message"
                    inputMethodHints: Qt.ImhNone
                    selectByMouse: true
                    leftPadding: 14
                    rightPadding: 14
                    topPadding: 12
                    bottomPadding: 12
                    color: Theme.textOnSurface
                    placeholderTextColor: Theme.textMuted
                    Accessible.name: placeholderText
                    onAccepted: screen.send(false)
                    background: Rectangle {
                        implicitHeight: 48
                        radius: 12
                        color: Theme.card
                        border.width: field.activeFocus ? 2 : 1
                        border.color: field.activeFocus ? Theme.secondary : Qt.rgba(0.1, 0.08, 0.06, 0.35)
                    }
                }
                OrvoButton {
                    objectName: "send_chat"
                    text: L.km ? "ផ្ញើ" : "Send"
                    onClicked: screen.send(false)
                }
            }

            OrvoButton {
                id: replyButton
                objectName: "reply_chat"
                Layout.alignment: Qt.AlignRight
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: 16
                visible: chat.owned
                kind: "outlined"
                text: L.km ? "ឆ្លើយជាអាជីវកម្ម" : "Reply as the business"
                onClicked: screen.send(true)
            }
        }
    }

    Component {
        id: edgeRoom
        Item {
            implicitHeight: 16
        }
    }

    // One message: the business's on the left in white, the customer's on the right in red. Screen readers hear
    // who sent it before the text. A bubble takes its height as soon as it is made, with no layout pass to wait
    // for, so the thread knows where its end is when it moves there.
    component MessageRow: Item {
        id: row

        required property chatMessage message

        width: ListView.view.width
        implicitHeight: bubble.height

        Pane {
            id: bubble
            objectName: row.message.fromBusiness ? "business_bubble" : "customer_bubble"
            // As wide as its text, and narrower than the row so that the sides stay apart and a long text wraps.
            width: Math.min(implicitWidth, row.width - 80)
            x: row.message.fromBusiness ? 16 : row.width - width - 16
            padding: 12
            background: Rectangle {
                radius: Theme.cardRadius
                color: row.message.fromBusiness ? Theme.card : Theme.primary
                border.width: row.message.fromBusiness ? 1 : 0
                border.color: Theme.cardBorder
            }
            contentItem: Label {
                objectName: "message_text"
                text: row.message.text
                color: row.message.fromBusiness ? Theme.textOnSurface : Theme.textOnPrimary
                wrapMode: Text.Wrap
                lineHeight: 1.15
                Accessible.name: chat.spoken(row.message.fromBusiness, row.message.text, chat.owned, L.km)
            }
        }
    }
}
