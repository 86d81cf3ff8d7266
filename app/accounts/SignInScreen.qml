import QtQuick
import QtQuick.Controls
import Orvo

// The sign-in screen (shown while nobody is signed in).
Page {
    objectName: "sign_in_screen"
    background: Rectangle { color: Theme.surface }
    header: BrandBar {
        LanguageButton {}
    }
}
