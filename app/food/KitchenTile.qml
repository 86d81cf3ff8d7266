import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvo

// One kitchen on the desk. Pressing it opens the kitchen's menu; its chat button asks for the chat instead.
AbstractButton {
    id: tile

    required property kitchen kitchen
    readonly property string name: KivoState.km ? kitchen.nameKm : kitchen.nameEn
    signal chatRequested

    objectName: "kitchen_tile_" + kitchen.id
    padding: 14
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.description: line.text
    Accessible.onPressAction: tile.clicked()
    Keys.onReturnPressed: tile.clicked()
    Keys.onEnterPressed: tile.clicked()

    background: Rectangle {
        radius: Theme.cardRadius
        color: Theme.card
        border.width: tile.visualFocus ? 2 : 1
        border.color: tile.visualFocus ? Theme.secondary : Theme.cardBorder
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.textOnSurface
            opacity: tile.down ? 0.08 : tile.hovered ? 0.04 : 0
        }
    }

    contentItem: RowLayout {
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 44
            implicitHeight: 44
            radius: 22
            color: Theme.primary
            Label {
                objectName: "kitchen_initial"
                anchors.centerIn: parent
                text: FoodText.initial(tile.name)
                font.pixelSize: 20
                font.bold: true
                color: Theme.textOnPrimary
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                objectName: "kitchen_name"
                Layout.fillWidth: true
                text: tile.name
                font.pixelSize: Theme.titleSize
                font.bold: true
                color: Theme.textOnSurface
                wrapMode: Text.Wrap
            }
            Text {
                id: line
                objectName: "kitchen_line"
                Layout.fillWidth: true
                text: FoodText.kitchen(tile.kitchen, KivoState.km)
                color: Theme.textMuted
                wrapMode: Text.Wrap
            }
            ReplyMark {
                Layout.fillWidth: true
                threadKey: tile.kitchen.id
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 2
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 2
                Icon {
                    glyph: Icons.star
                    size: 16
                    color: Theme.secondary
                }
                Label {
                    objectName: "kitchen_rating"
                    text: FoodText.rating(tile.kitchen.rating)
                    font.bold: true
                    color: Theme.textOnSurface
                }
            }
            OrvoIconButton {
                objectName: "kitchen_chat_" + tile.kitchen.id
                Layout.alignment: Qt.AlignRight
                glyph: Icons.chat
                glyphColor: Theme.primary
                tip: L.km ? "ជជែក" : "Chat"
                subject: tile.name
                onClicked: tile.chatRequested()
            }
        }
    }
}
