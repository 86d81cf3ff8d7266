import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvo

// The flat top bar of a pushed screen: back, the title at the start, and the given actions at the far end.
ToolBar {
    id: bar

    property string title
    default property alias actions: actionRow.data

    background: Rectangle { color: Theme.surface }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 8
        spacing: 4
        OrvoIconButton {
            objectName: "back_button"
            glyph: Icons.back
            tip: L.km ? "ថយក្រោយ" : "Back"
            onClicked: Nav.pop()
        }
        Label {
            Layout.fillWidth: true
            text: bar.title
            font.pixelSize: Theme.largeTitleSize - 2
            font.weight: Font.DemiBold
            color: Theme.textOnSurface
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
        }
        RowLayout {
            id: actionRow
            spacing: 4
        }
    }
}
