import QtQuick
import QtQuick.Controls
import Orvo

// A round button showing one pictogram; its tooltip is also its name for screen readers, followed by what it acts
// on where the screen shows several alike.
ToolButton {
    id: control

    property string glyph
    property string tip
    property string subject
    property color glyphColor: Theme.textOnSurface

    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.StrongFocus
    ToolTip.text: tip
    ToolTip.visible: tip !== "" && (hovered || visualFocus)
    ToolTip.delay: 500
    Accessible.role: Accessible.Button
    Accessible.name: subject === "" ? tip : tip + " " + subject
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Icon {
        glyph: control.glyph
        color: control.enabled ? control.glyphColor : Qt.rgba(0.1, 0.08, 0.06, 0.38)
    }
}
