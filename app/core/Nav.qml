pragma Singleton
import QtQuick
import QtQuick.Controls
import Orvo

// Navigation between screens: every screen is pushed on the window's one stack, above the session gate.
QtObject {
    property StackView stack
    property NoticeController notices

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
    // Whether the item belongs to the screen on top; a screen that is closing is no longer on top.
    function onTop(item) {
        for (let shown = item; shown; shown = shown.parent) {
            if (shown === stack.currentItem)
                return true
        }
        return false
    }
    // A short message at the bottom of the window for a few seconds; it replaces the one shown.
    function notice(text) {
        notices.show(text)
    }
}
