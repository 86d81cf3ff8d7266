pragma Singleton
import QtQuick

// Code points of the Material Icons font, by the name the screens use.
QtObject {
    readonly property string search: "\ue8b6"
    readonly property string person: "\ue7fd"
    readonly property string chat: "\ue0b7"
    readonly property string hourglass: "\ue88b"
    readonly property string noNetwork: "\ue648"
    readonly property string restaurant: "\ue56c"
    readonly property string add: "\ue145"
    readonly property string remove: "\ue15b"
    readonly property string back: "\ue5c4"
    readonly property string star: "\ue838"
    readonly property string shoppingBag: "\uf1cc"
    readonly property string qrCode: "\uef6b"
    readonly property string error: "\ue000"
    readonly property string check: "\ue5ca"
    readonly property string addPhoto: "\ue439"
}
