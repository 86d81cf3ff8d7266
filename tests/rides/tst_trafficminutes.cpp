/*
 * Tests the driving-minutes lookup at three levels: the bare trafficMinutes call, the
 * TrafficMinutesLookup line on its own, and the pay screen that hosts that line. The bare call
 * runs over a fake HTTP client, over a real local server, and against a closed port. The ask
 * helper starts a lookup between two fixed points and records the callback's result in a shared
 * Outcome, so a test can answer the fake request later and then inspect what arrived. Reply rows
 * check which statuses and JSON bodies yield minutes. The screen tests check the request count,
 * the spacing around the minutes line, language changes, failure and teardown.
 */
#include "accessibilityaudit.h"
#include "localhttpserver.h"
#include "payments/orderdetails.h"
#include "platform/qthttpclient.h"
#include "rides/trafficminutes.h"
#include "rides/trafficminuteslookup.h"
#include "screenharness.h"

#include <QTcpServer>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Every ask() call goes from kitchen to centre; request() checks their exact digits in the body,
// and the pay-screen test expects its lookup between the same two latitudes.
const TripFix kitchen(11.5454, 104.9108);
const TripFix centre(11.5564, 104.9282);

// Gives the pay screen a cart from a kitchen, which is what makes it send a minutes lookup;
// noKitchenNoLookup leaves the cart empty and expects no request.
void fillCart(KivoState &state)
{
    // The result is dereferenced without a check and dishes() indexed at 0, so the catalog must
    // hold this kitchen with at least one dish.
    const Kitchen &nbc = *Catalog::kitchenById(u"nom_banh_chok"_s);
    state.addDish(nbc.dishes().at(0), nbc);
}

// A missing item counts as not shown, so tests can check a line the screen may not have created at
// all.
bool shown(QQuickItem *item)
{
    return item && item->isVisible();
}

} // namespace

// The driving-minutes lookup: what it sends, which replies give minutes, and the line that shows them.
class TestTrafficMinutes : public QObject
{
    Q_OBJECT

private:
    // What trafficMinutes gave, over @p http; none when it gave none or never finished.
    struct Outcome
    {
        // Set only inside the callback, so a callback that never runs leaves it false and the
        // callers' QVERIFY(finished) fails.
        bool finished = false;
        std::optional<int> minutes;
    };

    // The Outcome is shared with the callback's lambda because the callback can run after ask
    // returns: when a fake request is answered or a real reply lands. The Platform built here
    // carries only the http pointer, and @p context is passed through, null by default.
    static std::shared_ptr<Outcome> ask(HttpClient &http, const QString &base, QObject *context = nullptr)
    {
        auto outcome = std::make_shared<Outcome>();
        Platform platform;
        platform.http = &http;
        trafficMinutes(platform, AuthServer { base, true }, kitchen, centre, context, [outcome](std::optional<int> m) {
            outcome->finished = true;
            outcome->minutes = m;
        });
        return outcome;
    }

    // The reply over real HTTP from a server that answers every request with @p reply.
    static std::shared_ptr<Outcome> askOverHttp(const QByteArray &reply, int *requests)
    {
        // The server lives only for this function, so the wait below must end before it returns,
        // and connections() is read while the server still exists.
        LocalHttpServer server(
            [reply](const LocalHttpServer::Request &, QTcpSocket *socket) { LocalHttpServer::answer(socket, reply); });
        QtHttpClient http;
        auto outcome = ask(http, server.base());
        // A request that never finished shows as such in the caller's checks.
        (void)QTest::qWaitFor([&] { return outcome->finished; }, 15000);
        *requests = server.connections();
        return outcome;
    }

private Q_SLOTS:
    void initTestCase() { ScreenHarness::prepareProcess(); }

    void replies_data()
    {
        // Compared through value_or(0), so 0 stands both for a reply of zero minutes and for no
        // minutes at all.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("minutes"); // 0: none

        // Only 7, 1 and the int maximum must come back exact. Every other row must end at 0: zero
        // itself, negative, fractional or 7.0, quoted, an exponent, past int range, null, a
        // missing key, wrapped in a list, broken, empty, or sent with a status other than 200.
        QTest::addRow("7") << 200 << QByteArray(R"({"minutes":7})") << 7;
        QTest::addRow("1 among other members") << 200 << QByteArray(R"({"km":0.2,"minutes":1})") << 1;
        QTest::addRow("largest int") << 200 << QByteArray(R"({"minutes":2147483647})") << 2147483647;
        QTest::addRow("0") << 200 << QByteArray(R"({"minutes":0})") << 0;
        QTest::addRow("-3") << 200 << QByteArray(R"({"minutes":-3})") << 0;
        QTest::addRow("7.5") << 200 << QByteArray(R"({"minutes":7.5})") << 0;
        QTest::addRow("7.0") << 200 << QByteArray(R"({"minutes":7.0})") << 0;
        QTest::addRow("text 7") << 200 << QByteArray(R"({"minutes":"7"})") << 0;
        QTest::addRow("1e2") << 200 << QByteArray(R"({"minutes":1e2})") << 0;
        QTest::addRow("2^31") << 200 << QByteArray(R"({"minutes":2147483648})") << 0;
        QTest::addRow("2^63") << 200 << QByteArray(R"({"minutes":9223372036854775808})") << 0;
        QTest::addRow("2^64") << 200 << QByteArray(R"({"minutes":18446744073709551616})") << 0;
        QTest::addRow("null") << 200 << QByteArray(R"({"minutes":null})") << 0;
        QTest::addRow("missing") << 200 << QByteArray(R"({"min":7})") << 0;
        QTest::addRow("a list") << 200 << QByteArray(R"([{"minutes":7}])") << 0;
        QTest::addRow("not JSON") << 200 << QByteArray(R"({"minutes":7)") << 0;
        QTest::addRow("empty body") << 200 << QByteArray() << 0;
        QTest::addRow("status 201") << 201 << QByteArray(R"({"minutes":7})") << 0;
        QTest::addRow("status 500") << 500 << QByteArray(R"({"minutes":7})") << 0;
    }

    // The fake delivers the reply inside reply(), so the callback must already have run by the
    // next line, and the count of 1 shows the lookup did not retry.
    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, minutes);
        FakeHttpClient http;
        const auto outcome = ask(http, u"http://127.0.0.1:8787"_s);
        http.reply(0, status, body);
        QVERIFY(outcome->finished);
        QCOMPARE(outcome->minutes.value_or(0), minutes);
        QCOMPARE(http.count(), 1);
    }

    // Never answers the request; the request must be fully formed as soon as trafficMinutes is
    // called.
    void request()
    {
        FakeHttpClient http;
        ask(http, u"http://127.0.0.1:8787"_s);
        const HttpRequest &sent = http.last();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.url, QUrl(u"http://127.0.0.1:8787/v1/route"_s));
        QCOMPARE(sent.headers, (QList<std::pair<QByteArray, QByteArray>> { { "content-type", "application/json" } }));
        QCOMPARE(sent.deadline, 12s);
        QCOMPARE(sent.body,
            QByteArray(
                R"({"originLat":11.5454,"originLng":104.9108,"destLat":11.5564,"destLng":104.9282,"mode":"DRIVE"})"));
    }

    // With no delivery point set, the destination is the centre, and the partner origin is that
    // centre moved north by 2.4/111 in latitude with longitude unchanged.
    void partnerCardWithoutDeliveryPointAsksFromNorthOfTheCentre()
    {
        FakePlatform fakes;
        KivoState state(fakes.platform());
        OrderDetailsModel order;
        order.setState(&state);
        TrafficMinutesLookup line;
        line.setState(&state);
        line.setOrigin(order.partnerOrigin());
        line.setDestination(order.destination());
        line.load();
        // The second load comes while the first request is still unanswered, and it must not send
        // again.
        line.load();
        QCOMPARE(fakes.http.count(), 1);
        const auto body = nlohmann::ordered_json::parse(fakes.http.last().body.toStdString());
        QCOMPARE(body["originLat"].get<double>(), 11.5564 + 2.4 / 111);
        QCOMPARE(body["originLng"].get<double>(), 104.9282);
        QCOMPARE(body["destLat"].get<double>(), 11.5564);
        QCOMPARE(body["destLng"].get<double>(), 104.9282);
    }

    void noAnswerWithinTwelveSecondsLeavesTheLineEmpty()
    {
        FakePlatform fakes;
        // Ties request expiry to the fake scheduler: at 11.999 s the request is still open, and
        // the last millisecond ends it without minutes.
        fakes.http.expireOn(&fakes.scheduler);
        KivoState state(fakes.platform());
        TrafficMinutesLookup line;
        line.setState(&state);
        line.load();
        fakes.scheduler.advance(12s - 1ms);
        QVERIFY(!fakes.http.answered(0));
        fakes.scheduler.advance(1ms);
        QVERIFY(fakes.http.answered(0));
        QVERIFY(!line.known());
        // No second try.
        fakes.scheduler.advance(60s);
        QCOMPARE(fakes.http.count(), 1);
    }

    void overRealHttp_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("minutes");
        QTest::addRow("7") << LocalHttpServer::reply(200, R"({"minutes":7})") << 7;
        // Valid JSON, but past the port's cap: cut off, so no minutes.
        const QByteArray big = "{\"pad\":\"" + QByteArray(2 * 1024 * 1024, 'x') + "\",\"minutes\":7}";
        QTest::addRow("2 MB body") << LocalHttpServer::reply(200, big) << 0;
    }

    void overRealHttp()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, minutes);
        int requests = 0;
        // Exactly one connection must reach the server, so the client did not retry on either
        // reply.
        const auto outcome = askOverHttp(reply, &requests);
        QVERIFY(outcome->finished);
        QCOMPARE(outcome->minutes.value_or(0), minutes);
        QCOMPARE(requests, 1);
    }

    void connectionRefused()
    {
        // Binds a free local port and closes it at once, so the port is known but nothing listens
        // there; the callback must still come within 15 s, without minutes.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        QtHttpClient http;
        const auto outcome = ask(http, u"http://127.0.0.1:%1"_s.arg(port));
        QVERIFY(QTest::qWaitFor([&] { return outcome->finished; }, 15000));
        QVERIFY(!outcome->minutes);
    }

    void deliveryLineOnThePayScreen_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("line");
        QTest::addRow("en") << true << u"Delivery is 7 minutes away"_s;
        QTest::addRow("km") << false << u"ការដឹកនៅចម្ងាយ 7 នាទី"_s;
    }

    // Follows the minutes line from absent to shown. The gap between the delivery and fee lines,
    // measured before the line appears, must afterwards appear both above and below it.
    void deliveryLineOnThePayScreen()
    {
        QFETCH(bool, english);
        QFETCH(QString, line);
        ScreenHarness screen;
        fillCart(screen.state());
        if (english)
            screen.state().toggleLocale();
        QVERIFY(screen.push(u"payments/PayScreen.qml"_s));

        // One lookup from the kitchen to the Phnom Penh centre.
        QCOMPARE(screen.fakes().http.count(), 1);
        const auto body = nlohmann::ordered_json::parse(screen.fakes().http.last().body.toStdString());
        QCOMPARE(body["originLat"].get<double>(), kitchen.lat());
        QCOMPARE(body["destLat"].get<double>(), centre.lat());

        // Until the minutes come, the fee follows the delivery line with no gap for them.
        QQuickItem *delivery = screen.find(u"details_delivery"_s);
        QQuickItem *fee = screen.find(u"details_fee"_s);
        // Measured while no minutes line exists, so it is the screen's own spacing between
        // adjacent lines.
        const qreal gap = fee->y() - (delivery->y() + delivery->height());
        QVERIFY(!shown(screen.find(u"details_minutes"_s)));

        screen.fakes().http.reply(0, 200, R"({"minutes":7})");
        screen.settle();
        QQuickItem *minutes = screen.find(u"details_minutes"_s);
        QVERIFY(shown(minutes));
        QCOMPARE(minutes->property("text").toString(), line);
        // The layout may need more than one pass after the reply, so this position is polled; once
        // it holds, the fee must already sit one gap below.
        QTRY_COMPARE(minutes->y(), delivery->y() + delivery->height() + gap);
        QCOMPARE(fee->y(), minutes->y() + minutes->height() + gap);
        // The newly shown line must not add accessibility problems to the window; the list is
        // printed if any are found.
        const QStringList problems = accessibilityProblems(screen.window());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));

        // The sentence follows the language; no new lookup for it.
        screen.state().toggleLocale();
        screen.settle();
        QCOMPARE(
            minutes->property("text").toString(), english ? u"ការដឹកនៅចម្ងាយ 7 នាទី"_s : u"Delivery is 7 minutes away"_s);
        QCOMPARE(screen.fakes().http.count(), 1);
    }

    // A failed request must leave the layout as it was: no minutes line, the fee unmoved, and the
    // delivery line still shown.
    void failedLookupChangesNothing()
    {
        ScreenHarness screen;
        fillCart(screen.state());
        QVERIFY(screen.push(u"payments/PayScreen.qml"_s));
        QQuickItem *fee = screen.find(u"details_fee"_s);
        const qreal feeAt = fee->y();
        screen.fakes().http.fail(0);
        screen.settle();
        QVERIFY(!shown(screen.find(u"details_minutes"_s)));
        QCOMPARE(fee->y(), feeAt);
        QVERIFY(shown(screen.find(u"details_delivery"_s)));
    }

    void noKitchenNoLookup()
    {
        ScreenHarness screen;
        // A parcel: no kitchen and no ride partner, so neither line asks.
        screen.state().setBooking(Booking(BookKind::send, u"Motorcycle"_s, 2, u"motorcycle"_s));
        QVERIFY(screen.push(u"payments/PayScreen.qml"_s));
        screen.settle();
        QCOMPARE(screen.fakes().http.count(), 0);
    }

    // Closing the screen must destroy the lookup. The late reply is then sent to a request whose
    // context is gone, and the test passes if it simply runs to its end.
    void answerAfterTheScreenClosedIsDropped()
    {
        ScreenHarness screen;
        fillCart(screen.state());
        QVERIFY(screen.push(u"payments/PayScreen.qml"_s));
        // Confirms the lookup exists under the order details before the close, so its absence
        // afterwards is due to the close.
        QVERIFY(screen.find(u"order_details"_s)->findChild<TrafficMinutesLookup *>());
        screen.click(screen.find(u"back_button"_s));
        QVERIFY(screen.waitForStack());
        screen.settle();
        QVERIFY(!screen.window()->findChild<TrafficMinutesLookup *>());
        // The request's context went with the line, so nothing is left to receive the answer.
        screen.fakes().http.reply(0, 200, R"({"minutes":7})");
        screen.settle();
    }
};

QTEST_MAIN(TestTrafficMinutes)
#include "tst_trafficminutes.moc"
