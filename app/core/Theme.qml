pragma Singleton
import QtQuick

// The one theme of the app: light, warm surface, brick-red primary.
QtObject {
    readonly property color primary: "#B42318"
    readonly property color textOnPrimary: "#FFFFFF"
    readonly property color secondary: "#8A6A2F"
    readonly property color error: "#8B1E1E"
    readonly property color surface: "#F6F0E6"
    readonly property color textOnSurface: "#1A1410"
    readonly property color textMuted: "#5C5048"
    readonly property color card: "#FFFFFF"
    // #1A1410 at 10 % (alpha 0x1A).
    readonly property color cardBorder: "#1A1A1410"
    readonly property color tonal: "#F1E3D3"
    // The bottom notice stands out from the warm surface in reverse.
    readonly property color inverseSurface: "#1A1410"
    readonly property color textOnInverse: "#F6F0E6"

    readonly property int cardRadius: 16
    readonly property string fontFamily: "Kantumruy Pro"

    readonly property int bodySize: 14
    readonly property int titleSize: 16
    readonly property int largeTitleSize: 22
}
