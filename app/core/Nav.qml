pragma Singleton
import QtQuick
import QtQuick.Controls

// Navigation between screens: every screen is pushed on the window's one stack, above the session gate.
QtObject {
    property StackView stack

    function push(component, properties) {
        return stack.push(component, properties === undefined ? {} : properties)
    }
    function pop() {
        stack.pop()
    }
    // Back to the session gate (the home desk or the sign-in screen).
    function home() {
        stack.pop(null)
    }
}
