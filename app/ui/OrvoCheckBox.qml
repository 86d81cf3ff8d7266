import QtQuick
import QtQuick.Controls
import Orvo

// A check box with its text beside it, wrapping. Enter ticks it as Space does, and so does a screen reader's press
// or toggle.
CheckBox {
    id: control

    font.capitalization: Font.MixedCase
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onPressAction: control.flip()
    Accessible.onToggleAction: control.flip()
    Keys.onReturnPressed: control.flip()
    Keys.onEnterPressed: control.flip()

    // toggle() alone does not report toggled(), which the screens listen to.
    function flip() {
        toggle()
        toggled()
    }

    contentItem: Label {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        font: control.font
        color: Theme.textOnSurface
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }
}
