import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvo

// A text field with its label above it; screen readers hear the label as the field's name.
ColumnLayout {
    id: field

    property alias label: caption.text
    property alias text: input.text
    property alias placeholderText: input.placeholderText
    property alias inputMethodHints: input.inputMethodHints
    // The field's key (objectName), so that tests and tools find the field itself.
    property alias key: input.objectName
    readonly property alias input: input
    signal accepted

    spacing: 2

    Label {
        id: caption
        Layout.fillWidth: true
        font.weight: Font.DemiBold
        color: Theme.textOnSurface
        wrapMode: Text.Wrap
    }
    TextField {
        id: input
        Layout.fillWidth: true
        selectByMouse: true
        color: Theme.textOnSurface
        placeholderTextColor: Theme.textMuted
        Accessible.name: caption.text
        onAccepted: field.accepted()
    }
}
