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
    // The screens, made from their files in the window's context, so that a screen does not hang on the one that
    // opened it (signing out replaces the desk under the account screen) and each screen's code loads when it is
    // first opened.
    function openScreen(file, properties) {
        return stack.push(Qt.resolvedUrl("../" + file), properties === undefined ? {} : properties)
    }
    function openAccount() {
        return openScreen("accounts/AccountScreen.qml")
    }
    function openMenu(kitchen) {
        return openScreen("food/RestaurantScreen.qml", { kitchen: kitchen })
    }
    function openPay() {
        return openScreen("payments/PayScreen.qml")
    }
    function openBooking(kind) {
        return openScreen("rides/BookScreen.qml", { kind: kind })
    }
    function openVehicleForm() {
        return openScreen("rides/ListVehicleScreen.qml")
    }
    function openBusinessForm() {
        return openScreen("sellers/OpenBusinessScreen.qml")
    }
    function openShop(businessId) {
        return openScreen("sellers/ShopScreen.qml", { businessId: businessId })
    }
    function openAddItem(businessId) {
        return openScreen("sellers/AddItemScreen.qml", { businessId: businessId })
    }
    function openChat(threadKey, title) {
        return openScreen("sellers/ChatScreen.qml", { threadKey: threadKey, title: title })
    }
    // Back to the session gate (the home desk or the sign-in screen).
    function home() {
        stack.pop(null)
    }
    // The same without the slide, for signing out: the screens above would show their emptied state while leaving.
    function homeAtOnce() {
        stack.pop(null, StackView.Immediate)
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
