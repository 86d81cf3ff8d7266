/*
 * Unit tests for the ride-partner rules and how the app state uses them. Table-driven cases pin
 * down four CambodiaRules checks: how typed vehicle kinds are normalised, which papers each kind
 * needs, when a reference text passes, and when an own DriverProfile is ready to drive. Papers
 * holds one set of profile papers whose defaults pass every check, and profile() turns it into a
 * DriverProfile, so each row overrides only the field it means to break. matchedId() reduces a
 * match to a partner id or "(none)", so match rows compare plain strings. The KivoState tests call
 * setBooking, syncRideMatch, fileSafetyReport and signOut in sequence and count the changed
 * notifications.
 */
#include "core/state.h"
#include "fakeplatform.h"
#include "rides/cambodiarules.h"
#include "rides/demopartners.h"
#include "staterecords.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Papers for one own profile. Every default passes the rules, so a row that overrides a single
// field tests that field alone.
struct Papers
{
    QString kind;
    // Seven characters. The short-plate row replaces it with "2A", which fails.
    QString plate = u"2A-9999"_s;
    QString inspection = u"INS-2025"_s;
    QString domestic = u"DOM-2025"_s;
    // Clearing this fails a car (see "car without the motor check"), but a bicycle passes without
    // it.
    bool motorCheck = true;
    bool baseChecks = true;
    // The id that match rows expect back when the own profile wins the ride.
    QString partnerId = u"me_1"_s;
    bool suspended = false;
};

} // namespace

// QTest::addColumn and QFETCH need these metatypes registered for Papers and the optional profile
// columns.
Q_DECLARE_METATYPE(Papers)
Q_DECLARE_METATYPE(std::optional<DriverProfile>)

namespace {
DriverProfile profile(const Papers &papers)
{
    // baseChecks is passed to two adjacent DriverProfile flags, so one field sets or clears both
    // together.
    return DriverProfile(u"Vanny"_s, papers.kind, QByteArray("portrait"), u"MOT-A-1"_s, papers.plate, u"MOT-B-1"_s,
        papers.inspection, papers.domestic, u"MOT-C-1"_s, papers.motorCheck, papers.baseChecks, papers.baseChecks,
        papers.partnerId, papers.suspended);
}

QString matchedId(const std::optional<DriverProfile> &own, const QSet<QString> &suspended, const QString &kind)
{
    const std::optional<RidePartner> partner = CambodiaRules::match(own, suspended, kind);
    // "(none)" marks no match, so a failing QCOMPARE prints a readable word instead of an empty
    // string.
    return partner ? partner->id() : u"(none)"_s;
}

// The six demo partner ids. Suspending all of them leaves an own profile as the only possible
// match.
const QSet<QString> allDemoPartners { u"p_moto"_s, u"p_tuktuk"_s, u"p_remorque"_s, u"p_car"_s, u"p_van"_s,
    u"p_bike"_s };
} // namespace

class TestPartners : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normKind_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kind");
        QTest::addRow("Tuk-Tuk") << u"Tuk-Tuk"_s << u"tuktuk"_s;
        QTest::addRow("tuk tuk") << u"tuk tuk"_s << u"tuktuk"_s;
        QTest::addRow("TUK_TUK") << u"TUK_TUK"_s << u"tuktuk"_s;
        // The hyphen and the space both go and the digit stays: "6-person car" becomes
        // "6personcar".
        QTest::addRow("6-person car") << u"6-person car"_s << u"6personcar"_s;
        // Tabs, no-break spaces and em spaces are dropped just like plain spaces.
        QTest::addRow("tabs and no-break spaces") << u"\ttuk\u00A0 tuk\u2003"_s << u"tuktuk"_s;
        // A kind made only of blanks normalises to an empty string.
        QTest::addRow("only blanks") << u" \t\u00A0 "_s << QString();
        // Khmer letters and emoji survive unchanged. In these rows, only case, blanks, hyphens and
        // underscores are touched.
        QTest::addRow("Khmer") << u"ម៉ូតូ"_s << u"ម៉ូតូ"_s;
        QTest::addRow("emoji") << u"🛺 Tuk"_s << u"🛺tuk"_s;
    }

    void normKind()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kind);
        QCOMPARE(CambodiaRules::normKind(typed), kind);
    }

    void documentsByKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("motorFile");
        QTest::addColumn<bool>("inspection");
        QTest::addColumn<bool>("domesticCert");
        // Needs stack up by kind. Bicycles need no documents. Motorbikes and their trailers need
        // the motor file. Tuk-tuks and remorques add the inspection. Cars and vans need all three.
        QTest::addRow("Bicycle") << u"Bicycle"_s << false << false << false;
        QTest::addRow("bike") << u"bike"_s << false << false << false;
        QTest::addRow("Motorbike") << u"Motorbike"_s << true << false << false;
        QTest::addRow("Motorcycle trailer") << u"Motorcycle trailer"_s << true << false << false;
        QTest::addRow("motor-trailer") << u"motor-trailer"_s << true << false << false;
        QTest::addRow("tuk-tuk") << u"tuk-tuk"_s << true << true << false;
        QTest::addRow("remorque") << u"remorque"_s << true << true << false;
        QTest::addRow("car") << u"car"_s << true << true << true;
        QTest::addRow("van6") << u"van6"_s << true << true << true;
        // Boat is a kind not named in any other row, and it gets the full set of documents.
        QTest::addRow("boat") << u"boat"_s << true << true << true;
    }

    void documentsByKind()
    {
        QFETCH(QString, kind);
        QFETCH(bool, motorFile);
        QFETCH(bool, inspection);
        QFETCH(bool, domesticCert);
        QCOMPARE(CambodiaRules::needsMotorFile(kind), motorFile);
        QCOMPARE(CambodiaRules::needsInspection(kind), inspection);
        QCOMPARE(CambodiaRules::needsDomesticCert(kind), domesticCert);
    }

    void refOk_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // At least four characters: "ABC" fails and "ABCD" passes.
        QTest::addRow("three") << u"ABC"_s << false;
        QTest::addRow("four") << u"ABCD"_s << true;
        QTest::addRow("spaces only") << u"      "_s << false;
        // Surrounding spaces don't count, so "  AB  " has two characters and fails.
        QTest::addRow("two letters in spaces") << u"  AB  "_s << false;
        // Three emoji take six UTF-16 units yet still fail, so the rule does not count the raw
        // QString length.
        QTest::addRow("three emoji") << u"🛺🛺🛺"_s << false;
        QTest::addRow("four Khmer letters") << u"កខគឃ"_s << true;
    }

    void refOk()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QCOMPARE(CambodiaRules::refOk(text), ok);
    }

    // What each kind of own profile needs before it may drive.
    void documentsReady_data()
    {
        QTest::addColumn<Papers>("papers");
        QTest::addColumn<bool>("ready");
        // Positional initialisation: kind, then an empty plate, inspection and domestic
        // certificate, and motorCheck false. A bicycle needs none of them.
        QTest::addRow("bicycle, no papers but the base checks")
            << Papers { u"Bicycle"_s, QString(), QString(), QString(), false } << true;
        QTest::addRow("bicycle without a base check") << Papers { .kind = u"Bicycle"_s, .baseChecks = false } << false;
        // A tuk-tuk needs no domestic certificate, so clearing it leaves the profile ready.
        QTest::addRow("tuk-tuk without a domestic certificate")
            << Papers { .kind = u"tuk-tuk"_s, .domestic = QString() } << true;
        // Two spaces count as no inspection reference at all.
        QTest::addRow("tuk-tuk without an inspection")
            << Papers { .kind = u"tuk-tuk"_s, .inspection = u"  "_s } << false;
        QTest::addRow("car with everything") << Papers { .kind = u"car"_s } << true;
        // "DOM" has only three characters, so refOk rejects it and the car is not ready.
        QTest::addRow("car without a domestic certificate")
            << Papers { .kind = u"car"_s, .domestic = u"DOM"_s } << false;
        QTest::addRow("car without the motor check") << Papers { .kind = u"car"_s, .motorCheck = false } << false;
        // A motorcycle trailer needs only the motor file, so a missing inspection and certificate
        // still pass.
        QTest::addRow("motorcycle trailer without an inspection")
            << Papers { .kind = u"Motorcycle trailer"_s, .inspection = QString(), .domestic = QString() } << true;
        // The plate is checked even though a motorcycle needs no inspection, and "2A" is too
        // short.
        QTest::addRow("motorcycle with a short plate") << Papers { .kind = u"motorcycle"_s, .plate = u"2A"_s } << false;
    }

    void documentsReady()
    {
        QFETCH(Papers, papers);
        QFETCH(bool, ready);
        QCOMPARE(CambodiaRules::documentsReady(profile(papers)), ready);
    }

    void demoPartnerForEveryOffer()
    {
        const QStringList ids { u"p_moto"_s, u"p_tuktuk"_s, u"p_bike"_s, u"p_remorque"_s, u"p_car"_s, u"p_van"_s };
        // With no own profile and nothing suspended, each regular vehicle, in MarketConfig order,
        // matches the demo partner at the same index in ids.
        for (qsizetype i = 0; i < MarketConfig::regularVehicles().size(); ++i)
            QCOMPARE(matchedId(std::nullopt, {}, MarketConfig::regularVehicles().at(i).id()), ids.at(i));
        for (const RidePartner &partner : demoPartners()) {
            // Demo partners carry no photo. An own profile does (see ownProfileBecomesThePartner).
            QVERIFY(!partner.nameKm().isEmpty() && !partner.nameEn().isEmpty() && !partner.photo());
            QVERIFY(partner.nameKm() != partner.nameEn());
        }
        // The last demo partner shows "—" as its plate, the same mark an own bicycle without a
        // plate gets.
        QCOMPARE(demoPartners().last().plate(), u"—"_s);
    }

    void match_data()
    {
        QTest::addColumn<std::optional<DriverProfile>>("own");
        QTest::addColumn<QSet<QString>>("suspended");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("partner");
        const QSet<QString> none;
        // When the partner for the kind is suspended, the match falls back to another demo
        // partner. It picks p_moto first, then p_tuktuk once p_moto is suspended too.
        QTest::addRow("car after p_car is suspended")
            << std::optional<DriverProfile>() << QSet { u"p_car"_s } << u"car"_s << u"p_moto"_s;
        QTest::addRow("car after p_car and p_moto")
            << std::optional<DriverProfile>() << QSet { u"p_car"_s, u"p_moto"_s } << u"car"_s << u"p_tuktuk"_s;
        // A kind no partner drives also falls back to p_moto.
        QTest::addRow("boat: nobody drives one") << std::optional<DriverProfile>() << none << u"boat"_s << u"p_moto"_s;
        QTest::addRow("all six suspended")
            << std::optional<DriverProfile>() << allDemoPartners << u"car"_s << u"(none)"_s;
        // Typed kinds are normalised before matching, so "Tuk Tuk" finds p_tuktuk.
        QTest::addRow("Tuk Tuk typed") << std::optional<DriverProfile>() << none << u"Tuk Tuk"_s << u"p_tuktuk"_s;
        // An own profile whose kind matches and whose papers are ready beats the demo partner. A
        // bicycle needs no plate.
        QTest::addRow("own bicycle") << std::optional(profile({ .kind = u"Bicycle"_s, .plate = QString() })) << none
                                     << u"bicycle"_s << u"me_1"_s;
        QTest::addRow("own tuk-tuk for a tuktuk ride")
            << std::optional(profile({ .kind = u"tuk-tuk"_s })) << none << u"tuktuk"_s << u"me_1"_s;
        // Kinds must match, so an own car does not take a motorcycle ride.
        QTest::addRow("own car for a motorcycle ride")
            << std::optional(profile({ .kind = u"car"_s })) << none << u"motorcycle"_s << u"p_moto"_s;
        // "Motorcycle trailer" and "motorcycle_trailer" both normalise to "motorcycletrailer" and
        // so match.
        QTest::addRow("own motorcycle trailer") << std::optional(profile({ .kind = u"Motorcycle trailer"_s })) << none
                                                << u"motorcycle_trailer"_s << u"me_1"_s;
        // Any one of these hands the ride back to p_car: missing papers, a suspended profile, or
        // its id in the suspended set.
        QTest::addRow("own car, papers missing")
            << std::optional(profile({ .kind = u"car"_s, .inspection = QString() })) << none << u"car"_s << u"p_car"_s;
        QTest::addRow("own profile suspended")
            << std::optional(profile({ .kind = u"car"_s, .suspended = true })) << none << u"car"_s << u"p_car"_s;
        QTest::addRow("own partner id suspended")
            << std::optional(profile({ .kind = u"car"_s })) << QSet { u"me_1"_s } << u"car"_s << u"p_car"_s;
        // Suspending every demo partner leaves me_1 untouched, so the own car still matches.
        QTest::addRow("own car when every demo partner is suspended")
            << std::optional(profile({ .kind = u"car"_s })) << allDemoPartners << u"car"_s << u"me_1"_s;
    }

    void match()
    {
        QFETCH(std::optional<DriverProfile>, own);
        QFETCH(QSet<QString>, suspended);
        QFETCH(QString, kind);
        QFETCH(QString, partner);
        QCOMPARE(matchedId(own, suspended, kind), partner);
    }

    void ownProfileBecomesThePartner()
    {
        const std::optional<RidePartner> bicycle
            = CambodiaRules::match(profile({ .kind = u"Bicycle"_s, .plate = QString() }), {}, u"bicycle"_s);
        QVERIFY(bicycle);
        // The single profile name fills both language names, the empty plate becomes "—",
        // partnerId becomes staffId, and the kind is kept as typed rather than normalised.
        QCOMPARE(bicycle->nameKm(), u"Vanny"_s);
        QCOMPARE(bicycle->nameEn(), u"Vanny"_s);
        QCOMPARE(bicycle->plate(), u"—"_s);
        QCOMPARE(bicycle->staffId(), u"me_1"_s);
        QCOMPARE(bicycle->kind(), u"Bicycle"_s);
        QCOMPARE(bicycle->photo(), std::optional(QByteArray("portrait")));
    }

    // The pay screen asks for the partner before it first draws: no notification, whatever changes.
    void syncRideMatchFollowsTheBooking()
    {
        FakePlatform fakes;
        KivoState state(fakes.platform());
        QSignalSpy changed(&state, &KivoState::changed);
        // With no booking there is nothing to match.
        state.syncRideMatch();
        QVERIFY(!state.ridePartner());

        // The detail "tuktuk" picks the partner, not the title "Tuktuk".
        state.setBooking(Booking(BookKind::ride, u"Tuktuk"_s, 1.8, u"tuktuk"_s));
        state.syncRideMatch();
        QCOMPARE(state.ridePartner()->id(), u"p_tuktuk"_s);
        // A title is matched only when the detail is empty.
        state.setBooking(Booking(BookKind::ride, u"Car"_s, 2.5, QString()));
        state.syncRideMatch();
        QCOMPARE(state.ridePartner()->id(), u"p_car"_s);
        // Syncing again with the same booking keeps the same partner.
        state.syncRideMatch();
        QCOMPARE(state.ridePartner()->id(), u"p_car"_s);
        // Only rides have partners.
        state.setBooking(Booking(BookKind::rent, u"Car"_s, 28, QString()));
        state.syncRideMatch();
        QVERIFY(!state.ridePartner());
        // Three setBooking calls give one notification each. The five syncRideMatch calls add
        // none, even when the partner changes or is cleared.
        QCOMPARE(changed.count(), 3);
    }

    // Each report suspends the partner shown and rematches the same kind; the last one leaves no partner, and
    // the suspensions last until sign-out.
    void reportChainToNoPartner()
    {
        FakePlatform fakes;
        KivoState state(fakes.platform());
        state.setBooking(Booking(BookKind::ride, u"Car"_s, 2.5, u"car"_s));
        state.syncRideMatch();
        // The spy starts after the first match, so it counts only the reports.
        QSignalSpy changed(&state, &KivoState::changed);
        const QStringList chain { u"p_car"_s, u"p_moto"_s, u"p_tuktuk"_s, u"p_remorque"_s, u"p_van"_s, u"p_bike"_s };
        for (int i = 0; i < chain.size(); ++i) {
            QCOMPARE(state.ridePartner()->id(), chain.at(i));
            // Alternates the two accepted codes. Both suspend the shown partner and trigger a
            // rematch.
            state.fileSafetyReport(i % 2 ? u"violence"_s : u"harassment"_s);
            QCOMPARE(changed.count(), i + 1);
            // Report ids count up from r_1 in filing order, and each report names the partner it
            // was filed against.
            QCOMPARE(state.reports().constLast().id(), u"r_%1"_s.arg(i + 1));
            QCOMPARE(state.reports().constLast().subjectId(), chain.at(i));
        }
        QVERIFY(!state.ridePartner());
        QCOMPARE(state.suspendedPartners(), allDemoPartners);
        // With no partner there is nobody to report.
        state.fileSafetyReport(u"intoxication"_s);
        QCOMPARE(changed.count(), 6);
        QCOMPARE(state.reports().size(), 6);
        // A new ride finds nobody either, until sign-out.
        state.setBooking(Booking(BookKind::ride, u"Motorcycle"_s, 1.2, u"motorcycle"_s));
        state.syncRideMatch();
        QVERIFY(!state.ridePartner());
        // signOut clears both the suspensions and the filed reports.
        state.signOut();
        state.setBooking(Booking(BookKind::ride, u"Motorcycle"_s, 1.2, u"motorcycle"_s));
        state.syncRideMatch();
        QCOMPARE(state.ridePartner()->id(), u"p_moto"_s);
        QVERIFY(state.reports().isEmpty());
    }

    void reportWithAnotherCodeDoesNothing_data()
    {
        QTest::addColumn<QString>("code");
        // Codes must match exactly: empty, capitalised, unknown or padded codes are ignored, with
        // no notification, report or suspension.
        QTest::addRow("empty") << QString();
        QTest::addRow("upper case") << u"Violence"_s;
        QTest::addRow("take-down") << u"takedown"_s;
        QTest::addRow("padded") << u" harassment"_s;
    }

    void reportWithAnotherCodeDoesNothing()
    {
        QFETCH(QString, code);
        FakePlatform fakes;
        KivoState state(fakes.platform());
        state.setBooking(Booking(BookKind::ride, u"Car"_s, 2.5, u"car"_s));
        state.syncRideMatch();
        QSignalSpy changed(&state, &KivoState::changed);
        state.fileSafetyReport(code);
        QCOMPARE(changed.count(), 0);
        QVERIFY(state.reports().isEmpty());
        QVERIFY(state.suspendedPartners().isEmpty());
        QCOMPARE(state.ridePartner()->id(), u"p_car"_s);
    }

    // Reporting the user's own profile suspends the profile itself, and the ride goes to a demo partner.
    void reportingTheOwnProfileSuspendsIt()
    {
        FakePlatform fakes;
        KivoState state(fakes.platform());
        // StateRecords gives write access to the stored driver profile. Its kind "Car" normalises
        // to match the booking detail "car".
        StateRecords(state).driverProfile() = profile({ .kind = u"Car"_s });
        state.setBooking(Booking(BookKind::ride, u"Car"_s, 2.5, u"car"_s));
        state.syncRideMatch();
        QCOMPARE(state.ridePartner()->id(), u"me_1"_s);
        // The report suspends the profile but keeps it, as the unchanged name shows.
        state.fileSafetyReport(u"intoxication"_s);
        QVERIFY(state.driverProfile()->suspended());
        QCOMPARE(state.driverProfile()->name(), u"Vanny"_s);
        QCOMPARE(state.ridePartner()->id(), u"p_car"_s);
        QCOMPARE(state.reports().constLast().reason(), u"intoxication"_s);
    }
};

QTEST_GUILESS_MAIN(TestPartners)
#include "tst_partners.moc"
