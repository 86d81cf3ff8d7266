import QtQuick
import Orvo

// The window's one bottom notice: a dark strip with one short message for a few seconds (Nav.notice). It takes
// no focus and no clicks, so what lies under it stays usable; a screen reader hears it as an alert.
Rectangle {
    id: bar

    readonly property alias controller: notice

    objectName: "notice_bar"
    visible: notice.shown
    width: Math.min(560, parent.width - 32)
    implicitHeight: message.implicitHeight + 28
    radius: 8
    color: Theme.inverseSurface

    Accessible.role: Accessible.AlertMessage
    Accessible.name: notice.text

    NoticeController {
        id: notice
    }

    Text {
        id: message
        objectName: "notice_text"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        text: notice.text
        color: Theme.textOnInverse
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        lineHeight: 1.15
    }
}
