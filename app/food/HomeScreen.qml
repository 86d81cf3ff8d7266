import QtQuick
import QtQuick.Controls
import Orvo

// The home desk (shown once a user is signed in).
Page {
    objectName: "desk_home"
    background: Rectangle { color: Theme.surface }
    header: BrandBar {
        LanguageButton {}
    }
}
