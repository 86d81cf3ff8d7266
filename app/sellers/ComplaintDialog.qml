import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvo

// A complaint about a business: one optional text. "Complaint" files it (filed(text)); Close, Escape or a click
// outside files nothing. The field starts empty at each opening.
Dialog {
    id: dialog

    signal filed(string text)

    objectName: "complaint_dialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width - 48 : 440)
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: L.km ? "តវ៉ា" : "Complaint"

    onAboutToShow: field.text = ""
    onAccepted: filed(field.text)
    onClosed: field.text = ""

    background: Rectangle {
        color: Theme.card
        radius: 20
    }
    header: Label {
        text: dialog.title
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
        font.pixelSize: Theme.largeTitleSize - 2
        font.bold: true
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
    }

    TextField {
        id: field
        objectName: "complaint_text"
        width: dialog.availableWidth
        focus: true
        selectByMouse: true
        placeholderText: L.km ? "ឧទាហរណ៍៖ មិនដាក់ទឹកស៊ីអ៊ីវ បន្ថែមម្ទេស" : "e.g. no soy sauce, extra chilli"
        placeholderTextColor: Theme.textMuted
        Accessible.name: dialog.title
        Accessible.description: placeholderText
        onAccepted: dialog.accept()
    }

    footer: DialogButtonBox {
        background: null
        OrvoButton {
            objectName: "complaint_close"
            kind: "text"
            text: L.km ? "បិទ" : "Close"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        OrvoButton {
            objectName: "complaint_file"
            text: L.km ? "តវ៉ា" : "Complaint"
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}
