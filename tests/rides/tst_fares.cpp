/*
 * Tests the fare proposal rules of KivoState, the listed vehicle prices and the parsing of a typed
 * driver price. It also tests OfferController and ListVehicleController, which work on top of that
 * state. Each test builds its own KivoState on the shared FakePlatform and counts the state's
 * changed signals with QSignalSpy. Listing a vehicle runs through fakes.scheduler, so tests
 * advance it 280 ms to finish a save, or less to observe the save in flight. proposeFare,
 * allowFare and payable together decide which card, if any, pays a driver's price instead of the
 * app price.
 */
#include "core/state.h"
#include "fakeplatform.h"
#include "rides/driverprice.h"
#include "rides/listvehiclecontroller.h"
#include "rides/offercontroller.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <limits>

// Registers std::optional<double> with the meta-type system, so readDriverPrice_data can use it as
// a QTest column type.
Q_DECLARE_METATYPE(std::optional<double>)

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {
const QString rideCar = u"ride:car"_s;

ListedVehicle vehicle(const QString &kind)
{
    // The id and coordinates are fixed, so listedPrice results can differ only by kind and by the
    // sale flag.
    return ListedVehicle(u"v_1"_s, kind, true, 11.5564, 104.9282);
}
} // namespace

class TestFares : public QObject
{
    Q_OBJECT

private:
    FakePlatform fakes;

private Q_SLOTS:
    // Against the app price of a car ride, 2.50.
    void proposalRule_data()
    {
        QTest::addColumn<double>("driverPrice");
        QTest::addColumn<bool>("proposed");
        // Against 2.50, half a cent either way is not a proposal, while a full cent is. The 2.509
        // row shows that 0.009 is already enough, so the threshold lies above 0.005 and at or
        // below 0.009.
        QTest::addRow("half a cent above") << 2.505 << false;
        QTest::addRow("half a cent below") << 2.495 << false;
        QTest::addRow("one cent above") << 2.51 << true;
        QTest::addRow("one cent below") << 2.49 << true;
        QTest::addRow("exactly 0.009 above") << 2.509 << true;
        QTest::addRow("the app price itself") << 2.5 << false;
        QTest::addRow("zero") << 0.0 << false;
        QTest::addRow("negative") << -3.0 << false;
        QTest::addRow("much lower") << 1.0 << true;
    }

    // Every proposal replaces or drops the one proposal of the state, allowed or not, on any card.
    void proposalRule()
    {
        QFETCH(double, driverPrice);
        QFETCH(bool, proposed);
        KivoState state(fakes.platform());
        // The setup leaves an allowed proposal on the rental card. The test can then show that the
        // new proposal removes it and the rental card pays its app price of 28 again.
        state.proposeFare(u"rent:car"_s, 28, 25);
        state.allowFare();
        QSignalSpy changed(&state, &KivoState::changed);
        state.proposeFare(rideCar, 2.5, driverPrice);
        // Exactly one change fires whether the new proposal is kept or refused, because even a
        // refused one drops the allowed rental proposal.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(state.fareAsk().has_value(), proposed);
        if (proposed) {
            QCOMPARE(state.fareAsk()->key(), rideCar);
            QCOMPARE(state.fareAsk()->appPrice(), 2.5);
            QCOMPARE(state.fareAsk()->driverPrice(), driverPrice);
            QVERIFY(!state.fareAsk()->allowed());
        }
        QCOMPARE(state.payable(u"rent:car"_s, 28), 28.0);
    }

    void nonFinitePriceChangesNothing_data()
    {
        QTest::addColumn<double>("driverPrice");
        QTest::addRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::addRow("minus infinity") << -std::numeric_limits<double>::infinity();
        QTest::addRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    }

    void nonFinitePriceChangesNothing()
    {
        QFETCH(double, driverPrice);
        KivoState state(fakes.platform());
        state.proposeFare(rideCar, 2.5, 3);
        state.allowFare();
        QSignalSpy changed(&state, &KivoState::changed);
        // A non-finite price is ignored outright. No signal fires, and the ride card still pays
        // the earlier allowed price of 3.
        state.proposeFare(rideCar, 2.5, driverPrice);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(state.payable(rideCar, 2.5), 3.0);
    }

    // The same vehicle on the ride list and on both tabs of the board: an allowed price belongs to one card.
    void allowedPriceAppliesToItsCardOnly()
    {
        KivoState state(fakes.platform());
        QSignalSpy changed(&state, &KivoState::changed);
        // With no proposal in place, allowFare does nothing and emits nothing.
        state.allowFare();
        QCOMPARE(changed.count(), 0);

        state.proposeFare(u"rent:car"_s, 28, 25);
        QCOMPARE(state.payable(u"rent:car"_s, 28), 28.0);
        state.allowFare();
        // Two changes: one for the proposal and one for allowing it.
        QCOMPARE(changed.count(), 2);
        QVERIFY(state.fareAsk()->allowed());
        QCOMPARE(state.fareAsk()->driverPrice(), 25.0);
        QCOMPARE(state.fareAsk()->appPrice(), 28.0);
        // Only the exact key that made the proposal pays the driver price. The same vehicle under
        // the sale, ride or listed-vehicle keys keeps its own price.
        QCOMPARE(state.payable(u"rent:car"_s, 28), 25.0);
        QCOMPARE(state.payable(u"sale:car"_s, 12000), 12000.0);
        QCOMPARE(state.payable(rideCar, 2.5), 2.5);
        QCOMPARE(state.payable(u"rent:listed:v_1"_s, 28), 28.0);

        // Neither a new booking nor a finished payment drops it.
        state.setBooking(Booking(BookKind::rent, u"Car"_s, 25, QString()));
        state.clearCart();
        QCOMPARE(state.payable(u"rent:car"_s, 28), 25.0);
    }

    void listedPrice_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("rent");
        QTest::addColumn<double>("sale");
        // Kinds without a price of their own fall back to 6 rent and 100 sale; these include a
        // spaced spelling of tuktuk and a non-Latin name. "van6" and "6-Person Car" share one
        // price.
        QTest::addRow("motorcycle") << u"motorcycle"_s << 8.0 << 900.0;
        QTest::addRow("tuktuk") << u"tuktuk"_s << 12.0 << 2500.0;
        QTest::addRow("bicycle") << u"bicycle"_s << 3.0 << 80.0;
        QTest::addRow("remorque") << u"remorque"_s << 5.8 << 720.0;
        QTest::addRow("Car") << u"Car"_s << 28.0 << 12000.0;
        QTest::addRow("van6") << u"van6"_s << 7.0 << 1200.0;
        QTest::addRow("6-Person Car") << u"6-Person Car"_s << 7.0 << 1200.0;
        QTest::addRow("tuk tuk") << u"tuk tuk"_s << 6.0 << 100.0;
        QTest::addRow("boat") << u"boat"_s << 6.0 << 100.0;
        QTest::addRow("Khmer") << u"ឡាន"_s << 6.0 << 100.0;
    }

    void listedPrice()
    {
        QFETCH(QString, kind);
        QFETCH(double, rent);
        QFETCH(double, sale);
        KivoState state(fakes.platform());
        QCOMPARE(state.listedPrice(vehicle(kind), false), rent);
        QCOMPARE(state.listedPrice(vehicle(kind), true), sale);
    }

    void readDriverPrice_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<double>>("price");
        const std::optional<double> nothing;
        // Accepted forms: surrounding blanks, a plus sign, a leading or trailing point, and an
        // exponent. Refused forms: a comma decimal, values that overflow or are not finite,
        // currency signs, non-ASCII digits, and input with no digit at all.
        QTest::addRow("blanks around") << u" 2.50 "_s << std::optional(2.5);
        QTest::addRow("plus sign") << u"+3"_s << std::optional(3.0);
        QTest::addRow("point first") << u".5"_s << std::optional(0.5);
        QTest::addRow("point last") << u"3."_s << std::optional(3.0);
        QTest::addRow("minus zero") << u"-0"_s << std::optional(-0.0);
        QTest::addRow("exponent") << u"1.5e1"_s << std::optional(15.0);
        QTest::addRow("ten billion") << u"10000000000"_s << std::optional(1e10);
        QTest::addRow("comma decimal") << u"2,50"_s << nothing;
        QTest::addRow("too large") << u"1e400"_s << nothing;
        // Ten thousand nines overflow a double just as 1e400 does, and are refused rather than
        // read as infinity.
        QTest::addRow("ten thousand digits") << QString(10000, u'9') << nothing;
        QTest::addRow("NaN") << u"NaN"_s << nothing;
        QTest::addRow("inf") << u"inf"_s << nothing;
        QTest::addRow("empty") << QString() << nothing;
        QTest::addRow("letters") << u"abc"_s << nothing;
        QTest::addRow("dollar sign") << u"$2"_s << nothing;
        QTest::addRow("Khmer digits") << u"២.៥០"_s << nothing;
        QTest::addRow("only a point") << u"."_s << nothing;
    }

    void readDriverPrice()
    {
        QFETCH(QString, typed);
        QFETCH(std::optional<double>, price);
        QCOMPARE(::readDriverPrice(typed), price);
    }

    // The card reads its field and proposes against its own app price; what does not read as a number does nothing.
    void offerCardProposesWhatWasTyped()
    {
        KivoState state(fakes.platform());
        OfferController card;
        card.setFareKey(rideCar);
        card.setAppPrice(2.5);
        card.setState(&state);
        QSignalSpy changed(&state, &KivoState::changed);
        // None of these reads as a number, so no proposal reaches the state and the spy stays at
        // zero.
        for (const QString &typed : { u"2,50"_s, u"1e400"_s, u"nan"_s, u""_s })
            card.propose(typed);
        QCOMPARE(changed.count(), 0);

        card.propose(u" 3.10 "_s);
        QVERIFY(card.pending());
        // While the proposal waits to be allowed, the card still charges its app price, and order
        // reports that price with the driver flag true. Both price texts put the riel amount at
        // 4100 times the dollar amount: 2.50 gives 10250, and 3.10 gives 12710.
        QCOMPARE(card.price(), 2.5);
        QCOMPARE(card.priceText(), u"$2.50 · ៛10250"_s);
        QSignalSpy ordered(&card, &OfferController::ordered);
        card.order();
        QCOMPARE(ordered.takeFirst(), (QVariantList { 2.5, true }));

        // Allowing clears pending and makes the driver's 3.10 the card's price.
        // setWithDriver(false) then changes only the flag that order reports.
        card.allow();
        QVERIFY(!card.pending());
        QCOMPARE(card.priceText(), u"$3.10 · ៛12710"_s);
        card.setWithDriver(false);
        card.order();
        QCOMPARE(ordered.takeFirst(), (QVariantList { 3.1, false }));

        // A card without a fare key takes no driver price.
        OfferController send;
        send.setAppPrice(0.9);
        send.setState(&state);
        send.propose(u"5"_s);
        // The count stays at the 2 produced by the first card's propose and allow, so the keyless
        // card sent nothing to the state.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(send.price(), 0.9);
    }

    // Only the cards a proposal concerns report a change: the card it is on and the card whose proposal it drops.
    void proposalRedrawsOnlyTheCardsItConcerns()
    {
        KivoState state(fakes.platform());
        QList<OfferController *> cards;
        for (const QString &id : { u"motorcycle"_s, u"tuktuk"_s, u"car"_s }) {
            auto *card = new OfferController(this);
            card->setFareKey(u"ride:"_s + id);
            card->setAppPrice(2);
            card->setState(&state);
            cards.append(card);
        }
        cards.at(0)->propose(u"3"_s);
        QList<QSignalSpy *> spies;
        for (OfferController *card : cards) {
            spies.append(new QSignalSpy(card, &OfferController::pendingChanged));
            spies.append(new QSignalSpy(card, &OfferController::priceChanged));
        }
        // The spies come in pairs per card, pendingChanged first and then priceChanged. Proposing
        // on card 2 drops card 0's proposal, so cards 0 and 2 each report pendingChanged once and
        // card 1 reports nothing. No price changes, because neither proposal was allowed.
        cards.at(2)->propose(u"4"_s);
        const QList<int> counts { int(spies.at(0)->count()), int(spies.at(1)->count()), int(spies.at(2)->count()),
            int(spies.at(3)->count()), int(spies.at(4)->count()), int(spies.at(5)->count()) };
        QCOMPARE(counts, (QList<int> { 1, 0, 0, 0, 1, 0 }));
        qDeleteAll(spies);
        qDeleteAll(cards);
    }

    void listingRefusesAndNumbers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<QString>("error");
        // The blank row mixes a tab and a no-break space. It reports vehicle_invalid even though
        // owner is false, which shows the kind is checked before ownership.
        QTest::addRow("blank kind, owner not even asked") << u" \t\u00A0 "_s << false << u"vehicle_invalid"_s;
        QTest::addRow("not the owner") << u"car"_s << false << u"owner_required"_s;
        QTest::addRow("owner") << u"  Car  "_s << true << QString();
        QTest::addRow("Khmer kind") << u"ឡានដឹកទំនិញ"_s << true << QString();
        QTest::addRow("five thousand characters") << QString(5000, u'x') << true << QString();
    }

    void listingRefusesAndNumbers()
    {
        QFETCH(QString, kind);
        QFETCH(bool, owner);
        QFETCH(QString, error);
        KivoState state(fakes.platform());
        // A first vehicle is listed and its save finished, so the new listing gets the next id,
        // v_2, and the count grows from 1 to 2.
        state.listVehicle(u"boat"_s, QString(), true, false);
        fakes.scheduler.advance(280ms);

        QSignalSpy changed(&state, &KivoState::changed);
        bool done = false;
        state.listVehicle(kind, u"note"_s, owner, true, this, [&done] { done = true; });
        QVERIFY(state.supplyBusy());
        QCOMPARE(changed.count(), 1);
        // A save takes 280 ms. At 279 ms it is still busy and the callback has not run; the final
        // millisecond finishes it and emits the second change.
        fakes.scheduler.advance(279ms);
        QVERIFY(state.supplyBusy() && !done);
        fakes.scheduler.advance(1ms);
        QVERIFY(!state.supplyBusy() && done);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(state.supplyError().value_or(QString()), error);
        QCOMPARE(state.vehicles().size(), error.isEmpty() ? 2 : 1);
        if (error.isEmpty()) {
            const ListedVehicle &listed = state.vehicles().last();
            QCOMPARE(listed.id(), u"v_2"_s);
            // The stored kind is trimmed. The Khmer and 5000-character kinds are accepted as
            // typed.
            QCOMPARE(listed.kind(), kind.trimmed());
            QVERIFY(listed.withDriver());
        }
    }

    // The vehicle stands where the delivery point is when the save ends.
    void listedWhereTheDeliveryPointIs()
    {
        KivoState state(fakes.platform());
        state.listVehicle(u"car"_s, QString(), true, false);
        fakes.scheduler.advance(280ms);
        QCOMPARE(state.vehicles().first().lat(), 11.5564);
        QCOMPARE(state.vehicles().first().lng(), 104.9282);
        state.listVehicle(u"boat"_s, QString(), true, false);
        // The city changes after the save starts but before it ends, and the vehicle still lands
        // at the new city's latitude. Its fourth argument of false gives a vehicle without a
        // driver.
        state.deliverToCity(u"kampot"_s);
        fakes.scheduler.advance(280ms);
        QCOMPARE(state.vehicles().last().lat(), 10.6104);
        QVERIFY(!state.vehicles().last().withDriver());
    }

    // The listing screen's side: sentences, the leftover cleared once, and saved() only for a screen still shown.
    void listingScreenBackend()
    {
        KivoState state(fakes.platform());
        ListVehicleController form;
        form.setState(&state);
        QSignalSpy saved(&form, &ListVehicleController::saved);
        form.save(u"car"_s, QString(), false, true);
        QVERIFY(form.busy());
        fakes.scheduler.advance(280ms);
        QCOMPARE(form.errorText(), u"បញ្ជាក់ថាអ្នកជាម្ចាស់យាន។"_s);
        // Toggling the locale shows the same error in the other language without a new save.
        state.toggleLocale();
        QCOMPARE(form.errorText(), u"Confirm that you own the vehicle."_s);
        QCOMPARE(saved.count(), 0);

        // firstFrameDrawn clears the previous error once. Calling it again after the next save
        // leaves the new error in place.
        form.firstFrameDrawn();
        QVERIFY(form.errorText().isEmpty());
        form.save(u" "_s, QString(), true, true);
        fakes.scheduler.advance(280ms);
        form.firstFrameDrawn();
        QCOMPARE(form.errorText(), u"Enter a vehicle kind."_s);

        form.save(u"car"_s, QString(), true, true);
        fakes.scheduler.advance(280ms);
        QCOMPARE(saved.count(), 1);
        form.save(u"boat"_s, QString(), true, true);
        // Leaving before the save ends suppresses saved, yet the vehicle is still stored, as the
        // count of 2 shows.
        form.leave();
        fakes.scheduler.advance(280ms);
        QCOMPARE(saved.count(), 1);
        QCOMPARE(state.vehicles().size(), 2);
        QCOMPARE(ListVehicleController::errorTextFor(u"platform_fleet"_s, false),
            u"Orvo does not operate autonomous or company-owned vehicles in Cambodia."_s);
    }
};

QTEST_GUILESS_MAIN(TestFares)
#include "tst_fares.moc"
