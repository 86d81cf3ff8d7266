import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvo

// A flat top bar with the product name at the start and the given controls at the far end.
ToolBar {
    id: bar

    default property alias trailing: trailingRow.data

    background: Rectangle { color: Theme.surface }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        Label {
            text: "Orvo"
            font.pixelSize: Theme.largeTitleSize
            font.bold: true
            color: Theme.primary
            Layout.fillWidth: true
            Accessible.role: Accessible.Heading
        }
        RowLayout {
            id: trailingRow
            spacing: 4
        }
    }
}
