import QtQuick
import Orvo

// An item's photo at the size it is shown, cropped to fill and rounded. The provider decodes it once for that size,
// off the UI thread, and sends a neutral tile for bytes that are no readable image; the same tile shows while the
// photo loads.
Item {
    id: photo

    // The photo's key in the photo store (ItemPhotos.itemKey, or a draft's key).
    property string key
    property real radius: 8

    Rectangle {
        anchors.fill: parent
        radius: photo.radius
        color: "#EDE4D8"
        visible: image.status !== Image.Ready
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
