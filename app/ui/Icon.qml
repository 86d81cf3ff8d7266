import QtQuick
import Orvo

// One pictogram of the icon font; purely decorative for screen readers.
Text {
    property string glyph
    property int size: 24

    text: glyph
    font.family: IconFont.family
    font.pixelSize: size
    color: Theme.textOnSurface
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
