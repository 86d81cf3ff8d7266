import QtQuick
import QtQuick.Controls
import Orvo

// Who drives the matched ride and how far away they are, the trip's share with family or the authorities, and the
// safety reports. It takes no room while no partner is matched.
OrvoCard {
    id: card

    // Where the partner's driving minutes are measured from and to.
    required property tripFix origin
    required property tripFix destination

    // Rows of buttons stand 8 apart as drawn, without the style's touch margins above and below.
    component CardButton: OrvoButton {
        topInset: 0
        bottomInset: 0
    }

    objectName: "ride_partner"
    visible: partner.matched
    padding: 14

    PartnerCardController {
        id: partner
        onReported: Nav.notice(L.km ? "Orvo បានកត់ត្រា ហើយផ្អាកដៃគូនេះពីការជិះថ្មី។"
                                    : "Orvo recorded this and suspended this partner from new trips.")
    }

    PartnerShare {
        id: share
        // The copy can end after the pay screen has begun to close; the rider is told only while the card shows.
        onCopied: if (card.visible && Nav.onTop(card)) Nav.notice(L.km ? "បានចម្លង។ ផ្ញើទៅអ្នកទទួល។" : "Copied. Send it to the recipient.")
    }

    // Positioners, not layouts: every text has the card's width, so a new partner's name re-wraps its own line and
    // nothing else is laid out again.
    contentItem: Column {
        id: column
        spacing: 0

        Label {
            width: column.width
            text: L.km ? "រូបអ្នកបើក" : "Driver photo"
            font.bold: true
            wrapMode: Text.Wrap
        }

        Row {
            width: column.width
            topPadding: 8
            spacing: 12

            ItemPhoto {
                objectName: "partner_photo"
                width: 72
                height: 72
                key: partner.photoKey
                radius: 8
            }

            Column {
                id: facts
                width: column.width - 72 - 12
                spacing: 2

                Label {
                    objectName: "partner_name"
                    width: facts.width
                    text: partner.name
                    font.bold: true
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                }
                Label {
                    objectName: "partner_plate"
                    width: facts.width
                    text: (L.km ? "ផ្លាក" : "Plate") + " " + partner.plate
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                }
                Label {
                    objectName: "partner_staff_id"
                    width: facts.width
                    text: (L.km ? "បណ្ណបុគ្គលិក" : "Staff ID") + " " + partner.staffId
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                }
                Label {
                    width: facts.width
                    text: L.km ? "តម្លៃបង្ហាញមុន" : "Upfront fare"
                    wrapMode: Text.Wrap
                }
                // Asked once, when a partner is first matched; a report changes only the name in it.
                TrafficMinutes {
                    objectName: "partner_minutes"
                    width: facts.width
                    active: partner.matched
                    origin: card.origin
                    destination: card.destination
                    label: (minutes, km) => partner.name + (km ? " នៅចម្ងាយ " + minutes + " នាទី"
                                                               : " is " + minutes + " minutes away")
                }
            }
        }

        Label {
            width: column.width
            topPadding: 8
            text: L.km ? "រួមមានអ្នកបើក ផ្លាក ក្រុង ម៉ោង និងទីតាំងបើឧបករណ៍ផ្ដល់។"
                       : "Includes the driver, plate, city, time, and location when the device provides it."
            color: Theme.textMuted
            wrapMode: Text.Wrap
        }

        Flow {
            width: column.width
            topPadding: 8
            spacing: 8

            CardButton {
                objectName: "share_family"
                kind: "outlined"
                text: L.km ? "ចែកការជិះនេះទៅគ្រួសារ" : "Share this trip with family"
                onClicked: share.share("family")
            }
            CardButton {
                objectName: "share_authorities"
                kind: "outlined"
                text: L.km ? "ចែកការជិះនេះទៅអាជ្ញាធរ" : "Share this trip with authorities"
                onClicked: share.share("authorities")
            }
        }

        Label {
            width: column.width
            topPadding: 8
            text: L.km ? "រាយការណ៍" : "Report"
            font.bold: true
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
        }

        Flow {
            width: column.width
            topPadding: 8
            spacing: 8

            Repeater {
                model: [
                    { code: "intoxication", en: "Driving under the influence", km: "បើកបរក្រោមឥទ្ធិពល" },
                    { code: "violence", en: "Violence", km: "អំពើហិង្សា" },
                    { code: "harassment", en: "Sexual harassment", km: "ការបៀតបៀនផ្លូវភេទ" }
                ]
                CardButton {
                    required property var modelData
                    objectName: "report_" + modelData.code
                    kind: "text"
                    text: L.km ? modelData.km : modelData.en
                    // Heard with what it does and to whom: "Violence, report Sok Vanna".
                    Accessible.description: (L.km ? "រាយការណ៍ " : "Report ") + partner.name
                    onClicked: partner.report(modelData.code)
                }
            }
        }
    }
}
