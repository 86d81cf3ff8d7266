import QtQuick
import QtQuick.Controls
import Orvo

// A switch with its title beside it. Enter toggles it as Space does, and so does a screen reader's press or toggle.
Switch {
    id: control

    // What the switch acts on, where the screen shows several alike: screen readers hear the title followed by it.
    property string subject

    font.capitalization: Font.MixedCase
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.CheckBox
    Accessible.name: subject === "" ? text : text + " " + subject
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
