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

    // By address, so that only the screen shown is compiled and built: the sign-in screen starts the app,
    // and the home desk with every screen it leads to loads when someone signs in.
    component SessionGate: Loader {
        objectName: "session_gate"
        source: KivoState.signedIn ? "../food/HomeScreen.qml" : "../accounts/SignInScreen.qml"
    }
}
