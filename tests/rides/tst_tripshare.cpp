/*
 * Tests the trip-share text from CambodiaRules::shareText, the share flow through
 * KivoState::shareTrip with its log in tripShares, PartnerShare's copy to the clipboard, and
 * QtLocationSource over a fake Qt position source. shareText is checked as a pure function of
 * time, recipient, city, optional coordinates and optional partner, always giving eight lines.
 * shareTrip is checked to wait for a location fix or failure before it answers, logs the share and
 * signals changed. locationRoads drives every way a location request can end, through a source
 * factory, a permission callback and a fake scheduler.
 */
#include "fakeplatform.h"
#include "platform/qtlocationsource.h"
#include "rides/cambodiarules.h"
#include "rides/partnershare.h"
#include "staterecords.h"

#include <QGeoPositionInfoSource>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Micros = std::chrono::sys_time<std::chrono::microseconds>;

// 2025-03-01T07:05:09Z plus @p micros.
Micros march1st(qint64 micros)
{
    // Whole seconds plus microseconds keep sub-second precision, so timeLine can check six-digit
    // fractions.
    return Micros(std::chrono::seconds(1740812709)) + std::chrono::microseconds(micros);
}

// The partner named by shares in these tests; its id starts the first line, and its Latin name,
// plate and staff id fill lines two to four.
const RidePartner sokDara(u"p_car"_s, u"សុខ ដារ៉ា"_s, u"Sok Dara"_s, u"2A-1234"_s, u"ORV-0042"_s, u"car"_s, std::nullopt);

// A clock that hands out the local time of Phnom Penh (UTC+7) rather than UTC.
class PhnomPenhClock final : public Clock
{
public:
    // Both methods return the same time at a +7 offset. The share test still expects a Z time line
    // seven hours earlier, so the share must convert to UTC by the offset rather than print the
    // clock's wall time.
    QDateTime nowUtc() const override { return now; }
    QDateTime nowLocal() const override { return now; }
    QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9, 250), QTimeZone(7 * 3600));
};

// A position source the test drives: its methods, and the signals it sends when the test says so.
class FakeGeoSource final : public QGeoPositionInfoSource
{
public:
    FakeGeoSource(QObject *parent, PositioningMethods methods)
        : QGeoPositionInfoSource(parent)
        , m_methods(methods)
    {
    }

    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    // Service off is modelled as a source with no positioning methods; locationRoads expects that
    // to end as unavailable without asking for permission.
    PositioningMethods supportedPositioningMethods() const override { return m_methods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return m_error; }
    void startUpdates() override { }
    void stopUpdates() override { }
    // Records the limit the request was made with, so a test can tell whether the source was asked
    // at all; -1 means never.
    void requestUpdate(int timeout) override { requestedTimeout = timeout; }

    void sendFix(const QGeoCoordinate &where)
    {
        // An invalid coordinate still emits here, which models a source that reports a bad
        // position.
        Q_EMIT positionUpdated(QGeoPositionInfo(where, QDateTime::currentDateTimeUtc()));
    }
    void sendError(Error error)
    {
        // The error is stored before the signal, so a listener reading error() during
        // errorOccurred sees it.
        m_error = error;
        Q_EMIT errorOccurred(error);
    }

    int requestedTimeout = -1;

private:
    PositioningMethods m_methods;
    Error m_error = NoError;
};

} // namespace

// The trip-share text, the share itself with its log entry, the partner card's copy, and the Qt location source.
class TestTripShare : public QObject
{
    Q_OBJECT

private:
    // Member order matters: fakes is built first so that state can be built from its platform.
    struct Share
    {
        FakePlatform fakes;
        KivoState state { fakes.platform() };
    };

private Q_SLOTS:
    // Coordinates print with five decimals and keep a minus sign, a missing partner prints a dash
    // in each partner field, and one coordinate alone counts as no location.
    void text_data()
    {
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<bool>("withPartner");
        QTest::addColumn<QVariant>("lat");
        QTest::addColumn<QVariant>("lng");
        QTest::addColumn<QString>("expected");

        QTest::addRow("partner and location")
            << u"family"_s << true << QVariant(11.5564) << QVariant(104.9282)
            << u"Orvo live trip p_car\nDriver: Sok Dara\nPlate: 2A-1234\nStaff ID: ORV-0042\nCity: Phnom Penh\n"
               "Time: 2025-03-01T07:05:09.250Z\nLocation: 11.55640, 104.92820\nFor: family"_s;
        QTest::addRow("no partner, no location")
            << u"authorities"_s << false << QVariant() << QVariant()
            << u"Orvo live trip -\nDriver: -\nPlate: -\nStaff ID: -\nCity: Phnom Penh\n"
               "Time: 2025-03-01T07:05:09.250Z\nLocation: unavailable\nFor: authorities"_s;
        QTest::addRow("latitude alone") << u"family"_s << false << QVariant(11.5564) << QVariant()
                                        << u"Orvo live trip -\nDriver: -\nPlate: -\nStaff ID: -\nCity: Phnom Penh\n"
                                           "Time: 2025-03-01T07:05:09.250Z\nLocation: unavailable\nFor: family"_s;
        QTest::addRow("south and west keep their sign")
            << u"family"_s << false << QVariant(-33.8688) << QVariant(-151.2093)
            << u"Orvo live trip -\nDriver: -\nPlate: -\nStaff ID: -\nCity: Phnom Penh\n"
               "Time: 2025-03-01T07:05:09.250Z\nLocation: -33.86880, -151.20930\nFor: family"_s;
    }

    void text()
    {
        QFETCH(QString, recipient);
        QFETCH(bool, withPartner);
        QFETCH(QVariant, lat);
        QFETCH(QVariant, lng);
        QFETCH(QString, expected);
        // An invalid QVariant in a row becomes nullopt, so a row can leave out either coordinate.
        const auto coordinate = [](const QVariant &value) {
            return value.isValid() ? std::optional<double>(value.toDouble()) : std::nullopt;
        };
        const QString text = CambodiaRules::shareText(march1st(250'000), recipient, u"Phnom Penh"_s, coordinate(lat),
            coordinate(lng), withPartner ? std::optional(sokDara) : std::nullopt);
        QCOMPARE(text, expected);
    }

    // The fraction has three digits for whole milliseconds, zero included, and six once any
    // microsecond is set: 250000 gives .250, 250123 gives .250123, 1 gives .000001.
    void timeLine_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("line");
        QTest::addRow("whole second") << qint64(0) << u"Time: 2025-03-01T07:05:09.000Z"_s;
        QTest::addRow("milliseconds only") << qint64(250'000) << u"Time: 2025-03-01T07:05:09.250Z"_s;
        QTest::addRow("microseconds") << qint64(250'123) << u"Time: 2025-03-01T07:05:09.250123Z"_s;
        QTest::addRow("one microsecond") << qint64(1) << u"Time: 2025-03-01T07:05:09.000001Z"_s;
    }

    void timeLine()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, line);
        const QString text
            = CambodiaRules::shareText(march1st(micros), u"family"_s, u"Phnom Penh"_s, {}, {}, std::nullopt);
        // Index 5 is the time line in the eight-line text.
        QCOMPARE(text.split(u'\n').at(5), line);
    }

    // CR, LF, CRLF and U+2028 inside partner fields or the city each become a single space, so the
    // text keeps exactly eight lines, and "2A\r\n1234" reads "2A 1234".
    void lineBreaksInsideAValueBecomeSpaces()
    {
        const RidePartner typed(u"p_own"_s, u"ដារ៉ា"_s, u"Sok\nDara"_s, u"2A\r\n1234"_s,
            u"ORV\u2028"
            "42"_s,
            u"car"_s, std::nullopt);
        const QStringList lines
            = CambodiaRules::shareText(march1st(0), u"family"_s, u"Phnom\rPenh"_s, {}, {}, typed).split(u'\n');
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines.at(1), u"Driver: Sok Dara"_s);
        QCOMPARE(lines.at(2), u"Plate: 2A 1234"_s);
        QCOMPARE(lines.at(3), u"Staff ID: ORV 42"_s);
        QCOMPARE(lines.at(4), u"City: Phnom Penh"_s);
    }

    // shareTrip must neither answer nor signal until the fix comes. It then answers once and
    // signals changed once, prints the city from its id and the location as given, and logs the
    // recipient, the partner id and the very text it answered with.
    void shareIsInUtcWithTheCityAndTheDevicesLocation()
    {
        PhnomPenhClock clock;
        Share share;
        Platform platform = share.fakes.platform();
        platform.clock = &clock;
        KivoState state(platform);
        state.deliverToCity(u"siem_reap"_s);
        // Places the partner directly in the state, which is where shareTrip takes the first
        // line's id from.
        StateRecords(state).ridePartner() = sokDara;
        QSignalSpy changes(&state, &KivoState::changed);
        std::optional<QString> answered;
        QObject screen;
        state.shareTrip(u"authorities"_s, &screen, [&](const QString &text) { answered = text; });
        QVERIFY(!answered);
        QCOMPARE(changes.size(), 0);

        share.fakes.location.fix(0, 13.3633, -103.8564);
        QCOMPARE(changes.size(), 1);
        QVERIFY(answered);
        const QStringList lines = answered->split(u'\n');
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines.at(0), u"Orvo live trip p_car"_s);
        QCOMPARE(lines.at(4), u"City: Siem Reap"_s);
        QCOMPARE(lines.at(5), u"Time: 2025-03-01T07:05:09.250Z"_s);
        QCOMPARE(lines.at(6), u"Location: 13.36330, -103.85640"_s);
        QCOMPARE(lines.at(7), u"For: authorities"_s);
        QCOMPARE(state.tripShares().size(), 1);
        QCOMPARE(state.tripShares().at(0).recipient(), u"authorities"_s);
        QCOMPARE(state.tripShares().at(0).partnerId(), u"p_car"_s);
        QCOMPARE(state.tripShares().at(0).text(), *answered);
    }

    // Each share asks for its own fix, even after the first one failed, and each share is logged.
    // The failed one prints the location as unavailable, and the second time line is 1.5 s after
    // the first because the fake clock moved between the two shares.
    void everyShareLooksAgainAndIsLogged()
    {
        Share share;
        QStringList texts;
        share.state.shareTrip(u"family"_s, nullptr, [&](const QString &text) { texts.append(text); });
        share.fakes.location.fail(0, u"denied"_s);
        share.fakes.clock.advance(1500ms);
        share.state.shareTrip(u"family"_s, nullptr, [&](const QString &text) { texts.append(text); });
        share.fakes.location.fix(1, 11.5564, 104.9282);

        QCOMPARE(share.fakes.location.count(), 2);
        QCOMPARE(share.state.tripShares().size(), 2);
        QCOMPARE(texts.size(), 2);
        const QStringList first = texts.at(0).split(u'\n');
        const QStringList second = texts.at(1).split(u'\n');
        QCOMPARE(first.size(), 8);
        QCOMPARE(first.at(6), u"Location: unavailable"_s);
        QCOMPARE(second.at(6), u"Location: 11.55640, 104.92820"_s);
        QCOMPARE(first.at(5), u"Time: 2026-03-07T09:05:00.000Z"_s);
        QCOMPARE(second.at(5), u"Time: 2026-03-07T09:05:01.500Z"_s);
        QCOMPARE(first.at(1), u"Driver: -"_s);
    }

    // The card copies the text to the clipboard once the fix or failure comes, and copied fires
    // once for the first share.
    void cardCopiesAndSaysSoOnlyWhileItIsThere()
    {
        Share share;
        auto card = std::make_unique<PartnerShare>();
        card->setState(&share.state);
        QSignalSpy copied(card.get(), &PartnerShare::copied);
        card->share(u"family"_s);
        share.fakes.location.fix(0, 11.5564, 104.9282);
        QCOMPARE(copied.size(), 1);
        QCOMPARE(share.fakes.clipboard.texts.size(), 1);
        QVERIFY(share.fakes.clipboard.texts.at(0).endsWith(u"For: family"_s));

        // The rider leaves while the location is looked up: the share is still logged and copied.
        card->share(u"authorities"_s);
        card.reset();
        share.fakes.location.fail(1, u"timeout"_s);
        QCOMPARE(share.state.tripShares().size(), 2);
        QCOMPARE(share.fakes.clipboard.texts.size(), 2);
        QVERIFY(share.fakes.clipboard.texts.at(1).endsWith(u"Location: unavailable\nFor: authorities"_s));
    }

    // Rows that stop before the source is asked leave happens empty. The others name what the fake
    // does: a fix, an AccessError (reported as unavailable, not denied), an UpdateTimeoutError, an
    // invalid coordinate, or silence until the 8 s limit.
    void locationRoads_data()
    {
        QTest::addColumn<bool>("hasSource");
        QTest::addColumn<bool>("serviceOn");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QString>("happens"); // what the source does once asked
        QTest::addColumn<QString>("error"); // empty: a fix at 11.5564, 104.9282

        QTest::addRow("fix") << true << true << true << u"fix"_s << QString();
        QTest::addRow("no source") << false << true << true << QString() << u"unavailable"_s;
        QTest::addRow("service off") << true << false << true << QString() << u"unavailable"_s;
        QTest::addRow("permission refused") << true << true << false << QString() << u"denied"_s;
        QTest::addRow("source error") << true << true << true << u"error"_s << u"unavailable"_s;
        QTest::addRow("source gives up") << true << true << true << u"source timeout"_s << u"timeout"_s;
        QTest::addRow("invalid position") << true << true << true << u"invalid"_s << u"unavailable"_s;
        QTest::addRow("silent for 8 s") << true << true << true << u"nothing"_s << u"timeout"_s;
    }

    // Each row must end in exactly one callback, carrying either a fix or an error word, never
    // both.
    void locationRoads()
    {
        QFETCH(bool, hasSource);
        QFETCH(bool, serviceOn);
        QFETCH(bool, granted);
        QFETCH(QString, happens);
        QFETCH(QString, error);

        FakeClock clock;
        FakeScheduler scheduler(&clock);
        QPointer<FakeGeoSource> source;
        int permissionAsked = 0;
        // The source gets the parent passed in by QtLocationSource, and QPointer tracks it so the
        // end of the test can see it deleted.
        QtLocationSource location(
            &scheduler,
            [&](QObject *parent) -> QGeoPositionInfoSource * {
                if (!hasSource)
                    return nullptr;
                source = new FakeGeoSource(parent,
                    serviceOn ? QGeoPositionInfoSource::AllPositioningMethods
                              : QGeoPositionInfoSource::NoPositioningMethods);
                return source;
            },
            [&](QObject *, std::function<void(bool)> answer) {
                ++permissionAsked;
                answer(granted);
            });

        int calls = 0;
        std::optional<LocationSource::Fix> fix;
        QString reported;
        location.requestFix(nullptr, [&](std::optional<LocationSource::Fix> f, const QString &e) {
            ++calls;
            fix = f;
            reported = e;
        });

        if (!happens.isEmpty()) {
            // A source that was asked must exist and must have been asked with an 8000 ms limit.
            QVERIFY(source);
            QCOMPARE(source->requestedTimeout, 8000);
            if (happens == u"fix")
                source->sendFix(QGeoCoordinate(11.5564, 104.9282));
            else if (happens == u"error")
                source->sendError(QGeoPositionInfoSource::AccessError);
            else if (happens == u"source timeout")
                source->sendError(QGeoPositionInfoSource::UpdateTimeoutError);
            else if (happens == u"invalid")
                source->sendFix(QGeoCoordinate());
            else
                scheduler.advance(7999ms);
        }
        // One millisecond short of the limit no callback has run; the last millisecond brings the
        // timeout.
        if (happens == u"nothing") {
            QCOMPARE(calls, 0);
            scheduler.advance(1ms);
        }

        QCOMPARE(calls, 1);
        QCOMPARE(reported, error);
        QCOMPARE(fix.has_value(), error.isEmpty());
        if (fix) {
            QCOMPARE(fix->lat, 11.5564);
            QCOMPARE(fix->lng, 104.9282);
        }
        // Permission is asked only when a source exists and has positioning methods; a missing
        // source or the service being off ends the request before that.
        QCOMPARE(permissionAsked, hasSource && serviceOn ? 1 : 0);
        // With permission refused, the source was made but never asked for an update.
        if (!granted)
            QCOMPARE(source->requestedTimeout, -1);

        // Whatever ended it, nothing after it counts: a late fix or the time limit reports nothing more.
        if (source)
            source->sendFix(QGeoCoordinate(1, 2));
        scheduler.advance(10s);
        QCOMPARE(calls, 1);
        // Runs pending deferred deletes; the source must be gone after that, so the request's end
        // scheduled it for deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!source);
    }
};

// Runs without a GUI application, since none of these tests shows a window.
QTEST_GUILESS_MAIN(TestTripShare)
#include "tst_tripshare.moc"
