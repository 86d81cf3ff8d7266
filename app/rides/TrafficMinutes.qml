import QtQuick
import QtQuick.Controls
import Orvo

// How many minutes of driving separate two points, as the route server estimates them. Asked once, when the
// line is made (or when it becomes active); it takes no room until minutes have come back, and stays empty if none
// do.
Label {
    id: line

    required property tripFix origin
    required property tripFix destination
    // label(minutes, km): the sentence for a whole number of minutes. The language goes along so that the sentence
    // is made again when it changes, even where label reads it through the localization's functions.
    required property var label
    // While false the line neither asks nor shows.
    property bool active: true

    visible: active && lookup.known
    wrapMode: Text.Wrap
    text: lookup.known ? label(lookup.minutes, L.km) : ""

    TrafficMinutesLookup {
        id: lookup
        active: line.active
        origin: line.origin
        destination: line.destination
    }
}
