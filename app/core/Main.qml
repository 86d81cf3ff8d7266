import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvo

ApplicationWindow {
    id: window

    width: 1024
    height: 720
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    title: "Orvo"
    color: Theme.surface

    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize
    font.capitalization: Font.MixedCase

    Material.theme: Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.surface
    Material.foreground: Theme.textOnSurface

    // Every screen is pushed above the gate; signing in or out swaps what the gate shows, not the stack.
    StackView {
        id: stack
        objectName: "root_stack"
        anchors.fill: parent
        initialItem: SessionGate {}
        Component.onCompleted: Nav.stack = stack
    }

    // Above every screen; a notice outlives the screen that showed it.
    NoticeBar {
        id: noticeBar
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        Component.onCompleted: Nav.notices = noticeBar.controller
    }

    component SessionGate: Loader {
        objectName: "session_gate"
        sourceComponent: KivoState.signedIn ? homeScreen : signInScreen

        Component {
            id: signInScreen
            SignInScreen {}
        }
        Component {
            id: homeScreen
            HomeScreen {}
        }
    }
}
