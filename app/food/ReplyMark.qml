import QtQuick
import QtQuick.Layouts
import Orvo

// How fast a kitchen or business replies, and its working hours: a coloured dot and one line.
RowLayout {
    id: mark

    property string threadKey

    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: model.text

    ReplyMarkModel {
        id: model
        threadKey: mark.threadKey
    }

    Rectangle {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: (line.font.pixelSize * 1.4 - 10) / 2
        implicitWidth: 10
        implicitHeight: 10
        radius: 5
        color: model.dotColor
    }
    Text {
        id: line
        objectName: "reply_mark_text"
        Layout.fillWidth: true
        text: model.text
        color: Theme.textMuted
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
}
