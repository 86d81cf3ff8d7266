import QtQuick
import Orvo

// Switches the window between Khmer and English; it names the language it switches to.
OrvoButton {
    objectName: "language_button"
    kind: "text"
    text: L.km ? "EN" : "ខ្មែរ"
    Accessible.name: L.km ? "English" : "ខ្មែរ"
    onClicked: KivoState.toggleLocale()
}
