import QtQuick
import QtQuick.Layouts
import Orvo

// A centred message: an icon, a title, an optional line and an optional button.
ColumnLayout {
    id: pane

    property string glyph
    property string title
    property string body
    property string actionLabel
    signal action

    spacing: 8

    Icon {
        Layout.alignment: Qt.AlignHCenter
        glyph: pane.glyph
        size: 36
        color: Theme.secondary
    }
    Text {
        Layout.fillWidth: true
        text: pane.title
        font.pixelSize: Theme.titleSize
        font.weight: Font.DemiBold
        color: Theme.textOnSurface
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    Text {
        Layout.fillWidth: true
        visible: pane.body !== ""
        text: pane.body
        color: Theme.textMuted
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    OrvoButton {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 4
        visible: pane.actionLabel !== ""
        text: pane.actionLabel
        onClicked: pane.action()
    }
}
