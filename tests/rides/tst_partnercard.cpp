/*
 * Drives the pay screen through ScreenHarness to test the partner card. The card shows a partner
 * and a photo and makes one minutes lookup over the fake HTTP port; safety reports suspend the
 * partner and move to the next. The tests also cover keyboard use and the trip-share text placed
 * on the clipboard. Notices records the text of each notice that the window's NoticeController
 * shows, so tests can check which confirmations the rider saw. Most tests book a car ride, push
 * the screen and settle it, then answer fake HTTP or location requests by index to control when
 * the asynchronous work ends.
 */
#include "accessibilityaudit.h"
#include "rides/partnercardcontroller.h"
#include "samplephotos.h"
#include "screenharness.h"
#include "sellers/itemphotoprovider.h"
#include "staterecords.h"
#include "ui/noticecontroller.h"

#include <QImage>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {
const QString recorded = u"Orvo recorded this and suspended this partner from new trips."_s;
const QString recordedKm = u"Orvo បានកត់ត្រា ហើយផ្អាកដៃគូនេះពីការជិះថ្មី។"_s;
const QString copied = u"Copied. Send it to the recipient."_s;

// Returns a marker instead of dereferencing a null item, so a failed QCOMPARE shows that find
// located nothing.
QString textOf(QQuickItem *item)
{
    return item ? item->property("text").toString() : u"(missing)"_s;
}

bool shown(QQuickItem *item)
{
    return item && item->isVisible();
}

void bookCar(KivoState &state)
{
    state.setBooking(Booking(BookKind::ride, u"Car"_s, 2.5, u"car"_s));
}

// Every notice the window shows, in order.
class Notices
{
public:
    explicit Notices(ScreenHarness &screen)
        : m_bar(screen.window()->findChild<NoticeController *>())
    {
        // Only the change to shown is recorded. Hiding adds nothing, and a text shown again is
        // appended again.
        QObject::connect(m_bar, &NoticeController::shownChanged, m_bar, [this] {
            if (m_bar->shown())
                texts.append(m_bar->text());
        });
    }
    QStringList texts;

private:
    NoticeController *m_bar;
};

void expectNoAccessibilityProblems(ScreenHarness &screen)
{
    const QStringList problems = accessibilityProblems(screen.window());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}
} // namespace

// The partner card on the pay screen: who drives, how far away, the reports that move the ride to another partner,
// and the trip's share.
class TestPartnerCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ScreenHarness::prepareProcess(); }

    void portraitIsTheOnePixelPng()
    {
        // The 70 bytes decode to one pixel with red 255 and alpha 127. Comparing constData across
        // two calls shows that each call returns the same decoded buffer.
        QCOMPARE(partnerPortrait().size(), 70);
        const QImage pixel = QImage::fromData(partnerPortrait(), "PNG");
        QCOMPARE(pixel.size(), QSize(1, 1));
        QCOMPARE(pixel.pixelColor(0, 0).red(), 255);
        QCOMPARE(pixel.pixelColor(0, 0).alpha(), 127);
        // Decoded once.
        QCOMPARE(partnerPortrait().constData(), partnerPortrait().constData());
    }

    // The user's own profile drives with its own photo; a demo partner shows the portrait.
    void photoIsThePartnersOwnOrThePortrait()
    {
        ScreenHarness screen(1024, 900);
        const QByteArray own = samplePhoto(Qt::darkGreen, QSize(300, 300));
        // Puts the user's own profile, with its photo bytes, into the state before the screen is
        // built.
        StateRecords(screen.state()).driverProfile() = DriverProfile(u"Vanny"_s, u"Car"_s, own, u"MOT-A-1"_s,
            u"2A-9999"_s, u"MOT-B-1"_s, u"INS-2025"_s, u"DOM-2025"_s, u"MOT-C-1"_s, true, true, true, u"me_1"_s, false);
        bookCar(screen.state());
        QVERIFY(screen.push(u"payments/PayScreen.qml"_s));
        screen.settle();
        PhotoStore *store = ItemPhotoProvider::storeOf(&screen.engine());
        // Looks up the bytes behind the photo item's key in the engine's PhotoStore, with a
        // placeholder when the key has no bytes.
        const auto shownBytes = [&] {
            return store->bytesFor(screen.find(u"partner_photo"_s)->property("key").toString()).value_or("(none)");
        };
        QCOMPARE(textOf(screen.find(u"partner_name"_s)), u"Vanny"_s);
        QCOMPARE(shownBytes(), own);
        // The report moves the card to a demo partner, whose photo is the shared portrait.
        screen.click(screen.find(u"report_violence"_s));
        QCOMPARE(textOf(screen.find(u"partner_name"_s)), u"លី ពិសិដ្ឋ"_s);
        QCOMPARE(shownBytes(), partnerPortrait());
    }

    void cardShowsThePartnerAndTheMinutes_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("lines");
        QTest::addRow("en") << true
                            << QStringList { u"Ly Piseth"_s, u"Plate 2B-2201"_s, u"Staff ID ORVO-KH-3302"_s,
                                   u"Ly Piseth is 7 minutes away"_s, u"Sok Vanna is 7 minutes away"_s, recorded };
        QTest::addRow("km") << false
                            << QStringList { u"លី ពិសិដ្ឋ"_s, u"ផ្លាក 2B-2201"_s, u"បណ្ណបុគ្គលិក ORVO-KH-3302"_s,
                                   u"លី ពិសិដ្ឋ នៅចម្ងាយ 7 នាទី"_s, u"សុខ វណ្ណា នៅចម្ងាយ 7 នាទី"_s, recordedKm };
    }

    // p_car → p_moto → p_tuktuk: each report moves the card to the next partner and keeps its one lookup.
    void cardShowsThePartnerAndTheMinutes()
    {
        QFETCH(bool, english);
        QFETCH(QStringList, lines);
        ScreenHarness screen(1024, 900);
        // The state starts in Khmer, and one toggle switches it to English.
        if (english)
            screen.state().toggleLocale();
        bookCar(screen.state());
        Notices notices(screen);
        QVERIFY(screen.push(u"payments/PayScreen.qml"_s));
        screen.settle();

        QQuickItem *card = screen.find(u"ride_partner"_s);
        QVERIFY(shown(card));
        // Above the amount.
        QVERIFY(card->mapToScene({}).y() < screen.find(u"details_total"_s)->mapToScene({}).y());
        QCOMPARE(textOf(screen.find(u"partner_name"_s)), lines.at(0));
        QCOMPARE(textOf(screen.find(u"partner_plate"_s)), lines.at(1));
        QCOMPARE(textOf(screen.find(u"partner_staff_id"_s)), lines.at(2));
        // The minutes line stays hidden until the lookup is answered.
        QVERIFY(!shown(screen.find(u"partner_minutes"_s)));
        expectNoAccessibilityProblems(screen);

        // One lookup, from 2.4 km north of the Phnom Penh centre to it.
        QCOMPARE(screen.fakes().http.count(), 1);
        const auto body = nlohmann::ordered_json::parse(screen.fakes().http.last().body.toStdString());
        // 2.4 km is converted to degrees at 111 km per degree of latitude, so the origin is about
        // 0.0216 degrees north of the destination.
        QCOMPARE(body["originLat"].get<double>(), 11.5564 + 2.4 / 111);
        QCOMPARE(body["destLat"].get<double>(), 11.5564);
        // Answering request 0 with 7 minutes is what makes the minutes line appear.
        screen.fakes().http.reply(0, 200, R"({"minutes":7})");
        screen.settle();
        QVERIFY(shown(screen.find(u"partner_minutes"_s)));
        QCOMPARE(textOf(screen.find(u"partner_minutes"_s)), lines.at(3));
        expectNoAccessibilityProblems(screen);

        screen.click(screen.find(u"report_violence"_s));
        screen.settle();
        QCOMPARE(screen.state().ridePartner()->id(), u"p_moto"_s);
        QCOMPARE(textOf(screen.find(u"partner_minutes"_s)), lines.at(4));
        QCOMPARE(notices.texts, QStringList { lines.at(5) });
        // The next partner reuses the same 7 minutes, so no second lookup is sent.
        QCOMPARE(screen.fakes().http.count(), 1);

        screen.click(screen.find(u"report_intoxication"_s));
        screen.settle();
        QCOMPARE(screen.state().ridePartner()->id(), u"p_tuktuk"_s);
        // right(7) keeps only the plate number, so the check holds in either locale.
        QCOMPARE(textOf(screen.find(u"partner_plate"_s)).right(7), u"1A-8830"_s);
        QCOMPARE(notices.texts.size(), 2);
        QCOMPARE(screen.fakes().http.count(), 1);
        QCOMPARE(screen.state().reports().constLast().reason(), u"intoxication"_s);
    }

    // All six reported: the card goes and stays away, on this screen and the next ride's, until sign-out.
    void allSixReportedCardStaysAwayUntilSignOut()
    {
        ScreenHarness screen(1024, 900);
        bookCar(screen.state());
        QVERIFY(screen.push(u"payments/PayScreen.qml"_s));
        screen.settle();
        QQuickItem *details = screen.find(u"order_details"_s);
        QQuickItem *total = screen.find(u"details_total"_s);
        const qreal totalAt = total->mapToItem(details, QPointF()).y();
        const qreal cardHeight = screen.find(u"ride_partner"_s)->height();
        // Each harassment report suspends the partner on the card. Six reports exhaust the
        // partners, and the card must still be visible before each press.
        for (int i = 0; i < 6; ++i) {
            QVERIFY(shown(screen.find(u"ride_partner"_s)));
            screen.click(screen.find(u"report_harassment"_s));
            screen.settle();
        }
        QVERIFY(!screen.state().ridePartner());
        QVERIFY(!shown(screen.find(u"ride_partner"_s)));
        QCOMPARE(screen.state().reports().size(), 6);
        // No room kept, nor the gap under the card.
        QTRY_COMPARE(total->mapToItem(details, QPointF()).y(), totalAt - cardHeight - 16);

        screen.click(screen.find(u"back_button"_s));
        QVERIFY(screen.waitForStack());
        screen.state().setBooking(Booking(BookKind::ride, u"Motorcycle"_s, 1.2, u"motorcycle"_s));
        QVERIFY(screen.push(u"payments/PayScreen.qml"_s));
        screen.settle();
        QVERIFY(!shown(screen.find(u"ride_partner"_s)));
        // The hidden card does not ask for minutes.
        QCOMPARE(screen.fakes().http.count(), 1);

        screen.click(screen.find(u"back_button"_s));
        QVERIFY(screen.waitForStack());
        // Signing out lifts the suspensions, so a new motorcycle booking gets p_moto again.
        screen.state().signOut();
        screen.state().setBooking(Booking(BookKind::ride, u"Motorcycle"_s, 1.2, u"motorcycle"_s));
        QVERIFY(screen.push(u"payments/PayScreen.qml"_s));
        screen.settle();
        QVERIFY(shown(screen.find(u"ride_partner"_s)));
        QCOMPARE(screen.state().ridePartner()->id(), u"p_moto"_s);
    }

    // Presses that come faster than the card can go, on the last free partners: one suspension per partner, no
    // report once nobody is left, and the rider is not told of one that was not recorded.
    void quickPressesOnTheLastFreePartners()
    {
        ScreenHarness screen(1024, 900);
        bookCar(screen.state());
        // syncRideMatch picks a partner before the screen exists. Four reports made through the
        // state leave p_van on the card, with two unsuspended partners left.
        screen.state().syncRideMatch();
        for (int i = 0; i < 4; ++i)
            screen.state().fileSafetyReport(u"violence"_s);
        QCOMPARE(screen.state().ridePartner()->id(), u"p_van"_s);
        Notices notices(screen);
        QVERIFY(screen.push(u"payments/PayScreen.qml"_s));
        screen.settle();

        QQuickItem *button = screen.find(u"report_violence"_s);
        screen.scrollIntoView(button);
        const QPoint at = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        auto *partner = screen.window()->findChild<PartnerCardController *>();
        QVERIFY(partner);
        // Each round sends both a real click and a direct report call, sixteen presses in all. The
        // totals of six reports and six suspensions show that only two of the presses recorded
        // anything. Only those two produce a notice.
        for (int i = 0; i < 8; ++i) {
            QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, at);
            partner->report(u"violence"_s);
        }
        screen.settle();
        QVERIFY(!screen.state().ridePartner());
        QVERIFY(!shown(screen.find(u"ride_partner"_s)));
        QCOMPARE(screen.state().reports().size(), 6);
        QCOMPARE(screen.state().suspendedPartners().size(), 6);
        // Two copies of the Khmer text, since the locale was never toggled.
        QCOMPARE(notices.texts, QStringList(2, recordedKm));
    }

    void reportButtonsWorkByKeyboard()
    {
        ScreenHarness screen(1024, 900);
        screen.state().toggleLocale();
        bookCar(screen.state());
        QVERIFY(screen.push(u"payments/PayScreen.qml"_s));
        screen.settle();
        QQuickItem *button = screen.find(u"report_harassment"_s);
        button->forceActiveFocus(Qt::TabFocusReason);
        // Return on the focused report button acts as a press and moves the card to the next
        // partner.
        QTest::keyClick(screen.window(), Qt::Key_Return);
        QCOMPARE(screen.state().ridePartner()->id(), u"p_moto"_s);
        QQuickItem *share = screen.find(u"share_family"_s);
        share->forceActiveFocus(Qt::TabFocusReason);
        // Space triggers the share, which asks the fake location service for one fix.
        QTest::keyClick(screen.window(), Qt::Key_Space);
        QCOMPARE(screen.fakes().location.count(), 1);
    }

    // The text reaches the clipboard in any case; the rider hears "Copied" only while the card is still there.
    void shareCopiesAndSaysSoWhileTheCardShows()
    {
        ScreenHarness screen(1024, 900);
        screen.state().toggleLocale();
        bookCar(screen.state());
        Notices notices(screen);
        QVERIFY(screen.push(u"payments/PayScreen.qml"_s));
        screen.settle();

        // The share waits for a location fix, so nothing is copied until request 0 is answered.
        screen.click(screen.find(u"share_family"_s));
        QCOMPARE(screen.fakes().clipboard.texts.size(), 0);
        screen.fakes().location.fix(0, 11.5564, 104.9282);
        QCOMPARE(screen.fakes().clipboard.texts.size(), 1);
        const QStringList lines = screen.fakes().clipboard.texts.at(0).split(u'\n');
        // Eight lines: the trip id first, the coordinates to five decimals on the seventh, and the
        // recipient last.
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines.at(0), u"Orvo live trip p_car"_s);
        QCOMPARE(lines.at(6), u"Location: 11.55640, 104.92820"_s);
        QCOMPARE(lines.at(7), u"For: family"_s);
        QCOMPARE(notices.texts, QStringList { copied });

        // The rider leaves while the location is looked up.
        screen.click(screen.find(u"share_authorities"_s));
        screen.click(screen.find(u"back_button"_s));
        QVERIFY(screen.waitForStack());
        screen.settle();
        QVERIFY(!screen.window()->findChild<PartnerCardController *>());
        screen.fakes().location.fail(1, u"timeout"_s);
        QCOMPARE(screen.fakes().clipboard.texts.size(), 2);
        QVERIFY(screen.fakes().clipboard.texts.at(1).endsWith(u"Location: unavailable\nFor: authorities"_s));
        QCOMPARE(screen.state().tripShares().size(), 2);
        QCOMPARE(notices.texts, QStringList { copied });

        // The copy ends while the pay screen is still sliding away.
        QVERIFY(screen.push(u"payments/PayScreen.qml"_s));
        screen.settle();
        screen.click(screen.find(u"share_family"_s));
        screen.click(screen.find(u"back_button"_s));
        // The controller still exists during the exit transition. The notice list staying at one
        // shows that leaving suppresses the notice even before the controller is destroyed.
        QVERIFY(screen.window()->findChild<PartnerCardController *>());
        screen.fakes().location.fix(2, 11.5564, 104.9282);
        QCOMPARE(screen.fakes().clipboard.texts.size(), 3);
        QCOMPARE(notices.texts, QStringList { copied });
    }
};

QTEST_MAIN(TestPartnerCard)
#include "tst_partnercard.moc"
