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
    // Sizes and gaps; the pay screen's panes are a little larger and looser than the home desk's.
    property int glyphSize: 36
    property int bodyGap: 8
    property int actionGap: 12
    property alias actionKey: button.objectName
    signal action

    spacing: 0
    // Screen readers announce the pane when it appears and when its title changes. Its name and description
    // carry its texts, so they need no nodes of their own.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: title
    Accessible.description: body

    Icon {
        Layout.alignment: Qt.AlignHCenter
        glyph: pane.glyph
        size: pane.glyphSize
        color: Theme.secondary
    }
    Text {
        Layout.fillWidth: true
        Layout.topMargin: 8
        text: pane.title
        font.pixelSize: Theme.titleSize
        font.weight: Font.DemiBold
        color: Theme.textOnSurface
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    Text {
        Layout.fillWidth: true
        Layout.topMargin: pane.bodyGap
        visible: pane.body !== ""
        text: pane.body
        color: Theme.textMuted
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    OrvoButton {
        id: button
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: pane.actionGap
        visible: pane.actionLabel !== ""
        text: pane.actionLabel
        onClicked: pane.action()
    }
}
