import QtQuick
import Orvo

// An item's photo at the size it is shown, cropped to fill and rounded. The provider decodes it once for that size,
// off the UI thread; meanwhile, and for bytes that are no readable image, a neutral tile stands in its place.
Item {
    id: photo

    // The photo's key in the photo store (ItemPhotos.itemKey, or a draft's key).
    property string key
    property real radius: 8
    readonly property bool failed: image.status === Image.Error

    Rectangle {
        anchors.fill: parent
        radius: photo.radius
        color: "#EDE4D8"
        visible: image.status !== Image.Ready
        Icon {
            anchors.centerIn: parent
            visible: photo.failed
            glyph: Icons.brokenImage
            size: Math.min(32, parent.height / 2)
            color: Theme.textMuted
        }
    }

    Image {
        id: image
        objectName: "item_photo_image"
        anchors.fill: parent
        // Asked for only once laid out, so that it is decoded once, at the size shown.
        readonly property bool sized: photo.width > 0 && photo.height > 0
        sourceSize: Qt.size(photo.width, photo.height)
        source: sized ? ItemPhotos.source(photo.key, photo.radius / Math.min(photo.width, photo.height)) : ""
        asynchronous: true
        smooth: true
    }
}
