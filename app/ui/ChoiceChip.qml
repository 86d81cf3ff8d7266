import QtQuick
import QtQuick.Controls
import Orvo

// A choice chip: one of a set of options, shown selected with a tonal fill and a check mark. Choosing it
// always reports the click, also when it is already the selected one.
AbstractButton {
    id: chip

    property bool selected: false

    font.pixelSize: Theme.bodySize
    leftPadding: selected ? 8 : 14
    rightPadding: 14
    topPadding: 6
    bottomPadding: 6
    spacing: 4

    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: chip.clicked()
    Keys.onReturnPressed: chip.clicked()
    Keys.onEnterPressed: chip.clicked()

    contentItem: Row {
        spacing: chip.spacing
        Icon {
            visible: chip.selected
            glyph: Icons.check
            size: 18
            height: label.height
        }
        Text {
            id: label
            text: chip.text
            font: chip.font
            color: Theme.textOnSurface
            verticalAlignment: Text.AlignVCenter
        }
    }

    background: Rectangle {
        implicitHeight: 32
        radius: 8
        color: chip.selected ? Theme.tonal : Theme.card
        border.width: chip.visualFocus ? 2 : 1
        border.color: chip.visualFocus ? Theme.secondary
                    : chip.selected ? Theme.secondary : Qt.rgba(0.1, 0.08, 0.06, 0.35)

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.textOnSurface
            opacity: chip.down ? 0.12 : chip.hovered ? 0.06 : 0
        }
    }
}
