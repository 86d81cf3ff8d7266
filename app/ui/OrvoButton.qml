import QtQuick
import QtQuick.Controls
import Orvo

// A pill-shaped button in one of four kinds: "filled", "tonal", "outlined" or "text". Its text stays as written.
Button {
    id: control

    property string kind: "filled"
    // What the button acts on, where the screen shows several alike ("Add" on every dish): screen readers hear
    // the label followed by it.
    property string subject

    readonly property color fillColor: kind === "filled" ? Theme.primary
                                     : kind === "tonal" ? Theme.tonal : "transparent"
    readonly property color labelColor: !enabled ? Qt.rgba(0.1, 0.08, 0.06, 0.38)
                                      : kind === "filled" ? Theme.textOnPrimary
                                      : kind === "tonal" ? Theme.textOnSurface : Theme.primary

    font.capitalization: Font.MixedCase
    font.weight: Font.DemiBold
    font.pixelSize: Theme.bodySize
    leftPadding: kind === "text" ? 12 : 20
    rightPadding: leftPadding
    topPadding: 10
    bottomPadding: 10

    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: subject === "" ? text : text + " " + subject
    // The toolkit hands a screen reader's press to the control without clicking it; click here instead.
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.labelColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }

    background: Rectangle {
        implicitHeight: 40
        implicitWidth: 64
        radius: height / 2
        color: !control.enabled && control.kind === "filled" ? Qt.rgba(0.1, 0.08, 0.06, 0.12) : control.fillColor
        border.width: control.kind === "outlined" ? 1 : (control.visualFocus ? 2 : 0)
        border.color: control.visualFocus ? Theme.secondary : Qt.rgba(0.1, 0.08, 0.06, 0.35)

        // Hover and press: a veil of the label colour over the fill.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.labelColor
            opacity: control.down ? 0.16 : control.hovered ? 0.08 : 0
        }
    }
}
