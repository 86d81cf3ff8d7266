import QtQuick
import QtQuick.Controls
import Orvo

// A white card without shadow: radius 16 and a hairline border drawn inside its edge.
Pane {
    padding: 16
    background: Rectangle {
        color: Theme.card
        radius: Theme.cardRadius
        border.width: 1
        border.color: Theme.cardBorder
    }
}
