#include "screenharness.h"
#include "screenshotrows.h"

#include <QQuickWindow>
#include <QTest>

#include <chrono>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// Draws the three booking screens with a pending and an allowed driver price, the listing screen with an error, and
// a ride's pay screen with its partner card, as a person sees them; keeps the pictures for review.
class TestRideShots : public QObject
{
    Q_OBJECT

private:
    // Keeps a picture of the screen scrolled to where @p control stands, and one further down at @p lower.
    static void shoot(ScreenHarness &screen, const QString &name, const QString &control, const QString &lower = {})
    {
        // A drawing window lays out when it draws: draw before scrolling so the control is where it will stay.
        screen.grab();
        screen.scrollIntoView(screen.find(control));
        QCOMPARE(screen.overflowingTexts(), QStringList());
        screen.saveScreenshot(name);
        if (lower.isEmpty())
            return;
        screen.grab();
        screen.scrollIntoView(screen.find(lower));
        QCOMPARE(screen.overflowingTexts(), QStringList());
        screen.saveScreenshot(name + u"-lower"_s);
    }

private Q_SLOTS:
    void initTestCase() { ScreenHarness::prepareProcess(); }

    void screens_data() { addScreenshotRows(); }

    void screens()
    {
        QFETCH(int, width);
        QFETCH(bool, english);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        ScreenHarness screen(width, 900);
        QVERIFY(screen.loaded());
        if (english)
            screen.state().toggleLocale();
        KivoState &state = screen.state();
        state.listVehicle(u"Car"_s, QString(), true, true);
        screen.fakes().scheduler.advance(280ms);
        state.listVehicle(u"tuk tuk"_s, QString(), true, false);
        screen.fakes().scheduler.advance(280ms);

        // Rides: the tuktuk's price allowed, then the motorcycle's proposed and waiting.
        screen.push(u"rides/BookScreen.qml"_s, { { u"kind"_s, u"ride"_s } });
        screen.find(u"driver_price_ride:tuktuk"_s)->setProperty("text", u"2.10"_s);
        state.proposeFare(u"ride:tuktuk"_s, 1.8, 2.1);
        state.allowFare();
        shoot(screen, u"ride-allowed-"_s + tag, u"book_radius"_s, u"offer_ride:van6"_s);
        screen.find(u"driver_price_ride:motorcycle"_s)->setProperty("text", u"1.5"_s);
        state.proposeFare(u"ride:motorcycle"_s, 1.2, 1.5);
        shoot(screen, u"ride-pending-"_s + tag, u"offer_ride:motorcycle"_s);
        screen.push(u"rides/BookScreen.qml"_s, { { u"kind"_s, u"rent"_s } });
        shoot(screen, u"rent-"_s + tag, u"book_radius"_s);
        screen.find(u"driver_price_rent:listed:v_1"_s)->setProperty("text", u"26"_s);
        state.proposeFare(u"rent:listed:v_1"_s, 28, 26);
        state.allowFare();
        shoot(screen, u"rent-allowed-"_s + tag, u"offer_rent:listed:v_1"_s, u"offer_rent:listed:v_2"_s);
        screen.click(screen.find(u"tab_sale"_s));
        screen.find(u"driver_price_sale:car"_s)->setProperty("text", u"11500"_s);
        state.proposeFare(u"sale:car"_s, 12000, 11500);
        shoot(screen, u"sale-pending-"_s + tag, u"offer_sale:car"_s, u"offer_sale:listed:v_2"_s);

        screen.push(u"rides/BookScreen.qml"_s, { { u"kind"_s, u"send"_s } });
        shoot(screen, u"send-"_s + tag, u"book_radius"_s);

        screen.push(u"rides/ListVehicleScreen.qml"_s);
        screen.click(screen.find(u"kind_chip_boat"_s));
        screen.click(screen.find(u"save_vehicle"_s));
        screen.fakes().scheduler.advance(280ms);
        QVERIFY(screen.find(u"vehicle_error"_s)->isVisible());
        shoot(screen, u"list-error-"_s + tag, u"vehicle_error"_s);

        // A car ride's pay screen: the partner card with its minutes, then the next partner after a report.
        state.setBooking(Booking(BookKind::ride, u"Car"_s, 2.5, u"car"_s));
        screen.push(u"payments/PayScreen.qml"_s);
        screen.fakes().http.reply(screen.fakes().http.count() - 1, 200, R"({"minutes":7})");
        screen.settle();
        shoot(screen, u"pay-partner-"_s + tag, u"ride_partner"_s, u"report_harassment"_s);
        screen.click(screen.find(u"report_violence"_s));
        shoot(screen, u"pay-partner-reported-"_s + tag, u"ride_partner"_s);
    }
};

QTEST_MAIN(TestRideShots)
#include "tst_rideshots.moc"
