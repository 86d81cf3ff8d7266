/*
 * Unit tests for KivoState without a window; each test builds a fresh state on a FakePlatform
 * whose clock a test can set. A QSignalSpy on changed counts notifications, so the tests fix both
 * the values and how often each call notifies. Locale toggles notify once each, radius changes
 * only when they pass the clamp and tolerance, and simple setters every time. Cart, booking and
 * city changes notify once per call. The tests also cover order ids built from UTC time, moving
 * delivery to a city, a cart limited to one kitchen, and record types that change only by
 * returning altered copies.
 */
#include "core/state.h"
#include "fakeplatform.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace Qt::Literals::StringLiterals;

class TestState : public QObject
{
    Q_OBJECT

private:
    // One FakePlatform serves every test function, because it is a member of the test object.
    FakePlatform fakes;

    // The catalog lookup is dereferenced unchecked, so only ids known to exist may be passed.
    static const Kitchen &kitchen(const QString &id) { return *Catalog::kitchenById(id); }
    // QList::at asserts on an index out of range, so the index must exist in that kitchen's
    // dishes.
    static const Dish &dish(const QString &kitchenId, int index) { return kitchen(kitchenId).dishes().at(index); }

private Q_SLOTS:
    void startsWithTheDefaults()
    {
        KivoState state(fakes.platform());
        // The default language is Khmer; languageCode and lang report it in two forms.
        QCOMPARE(state.languageCode(), u"km"_s);
        QCOMPARE(state.lang(), LocaleCode::km);
        QCOMPARE(state.cityId(), u"phnom_penh"_s);
        QCOMPARE(state.railId(), u"aba"_s);
        QCOMPARE(state.radiusKm(), 10.0);
        QVERIFY(!state.deliveryFix());
        QVERIFY(state.note().isEmpty());
        QVERIFY(!state.booking());
        QVERIFY(state.cart().isEmpty());
        QVERIFY(!state.session());
        QVERIFY(!state.busy());
        QVERIFY(!state.authError());
        QVERIFY(!state.codeSent());
        QVERIFY(!state.devCode());
        QVERIFY(state.businesses().isEmpty() && state.shopItems().isEmpty() && state.messages().isEmpty());
        QVERIFY(state.replySeconds().isEmpty() && state.vehicles().isEmpty());
        QVERIFY(!state.driverProfile() && !state.fareAsk() && !state.ridePartner());
        QVERIFY(state.suspendedPartners().isEmpty() && state.tripShares().isEmpty() && state.reports().isEmpty());
        QVERIFY(!state.supplyError());
        QVERIFY(!state.supplyBusy());
    }

    void toggleLocaleSwitchesAndNotifiesOnce()
    {
        KivoState state(fakes.platform());
        QSignalSpy changed(&state, &KivoState::changed);
        state.toggleLocale();
        QCOMPARE(state.lang(), LocaleCode::en);
        QCOMPARE(state.languageCode(), u"en"_s);
        state.toggleLocale();
        QCOMPARE(state.lang(), LocaleCode::km);
        // Two toggles give two signals, one for each switch.
        QCOMPARE(changed.count(), 2);
    }

    void setRadius_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("notifications");
        // Values are clamped to the range 1 to 101 and stored. A change of at least 0.01 from the
        // current 10 notifies once; anything closer is dropped without a signal, so 10.009 keeps
        // 10.
        QTest::addRow("below the range") << 0.0 << 1.0 << 1;
        QTest::addRow("above the range") << 500.0 << 101.0 << 1;
        QTest::addRow("inside") << 55.5 << 55.5 << 1;
        QTest::addRow("exactly 0.01 away") << 10.01 << 10.01 << 1;
        QTest::addRow("less than 0.01 away") << 10.009 << 10.0 << 0;
        QTest::addRow("the same") << 10.0 << 10.0 << 0;
        // Non-finite input is rejected rather than clamped: plus infinity keeps 10 and does not
        // become 101.
        QTest::addRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 10.0 << 0;
        QTest::addRow("plus infinity") << std::numeric_limits<double>::infinity() << 10.0 << 0;
        QTest::addRow("minus infinity") << -std::numeric_limits<double>::infinity() << 10.0 << 0;
    }

    void setRadius()
    {
        QFETCH(double, value);
        QFETCH(double, stored);
        QFETCH(int, notifications);
        KivoState state(fakes.platform());
        // The spy is made after the state, so signals from construction are not counted.
        QSignalSpy changed(&state, &KivoState::changed);
        state.setRadius(value);
        QCOMPARE(state.radiusKm(), stored);
        QCOMPARE(changed.count(), notifications);
    }

    void simpleSettersNotifyEvenWithoutChange()
    {
        KivoState state(fakes.platform());
        QSignalSpy changed(&state, &KivoState::changed);
        state.setNote(u"  ring twice\t"_s);
        QCOMPARE(state.note(), u"  ring twice\t"_s); // kept as typed
        // Setting the same note again still notifies.
        state.setNote(state.note());
        state.setRail(u"no_such_rail"_s);
        QCOMPARE(state.railId(), u"no_such_rail"_s);
        // An unknown rail id is stored as given, while rail() resolves to the default aba.
        QCOMPARE(state.rail().id(), u"aba"_s);
        state.setRail(u"no_such_rail"_s);
        // Four calls give four signals: two notes and two identical rails.
        QCOMPARE(changed.count(), 4);
    }

    void setBookingReplacesTheCart()
    {
        KivoState state(fakes.platform());
        state.addDish(dish(u"pork_rice"_s, 0), kitchen(u"pork_rice"_s));
        // The spy starts after addDish, so only the booking's signal is counted.
        QSignalSpy changed(&state, &KivoState::changed);
        // One signal covers both the new booking and the emptied cart.
        state.setBooking(Booking(BookKind::ride, u"Motorcycle"_s, 1.2, u"motorcycle"_s));
        QCOMPARE(changed.count(), 1);
        QVERIFY(state.cart().isEmpty());
        QCOMPARE(state.booking()->title(), u"Motorcycle"_s);
        QVERIFY(!state.ridePartner());
    }

    void clearCartResetsTheOrder()
    {
        KivoState state(fakes.platform());
        state.setRail(u"wingbank"_s);
        state.setNote(u"no chilli"_s);
        state.setBooking(Booking(BookKind::send, u"Send anything"_s, 2, QString()));
        QSignalSpy changed(&state, &KivoState::changed);
        state.clearCart();
        // clearCart resets the rail to aba and clears the note and booking too, all under a single
        // signal.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(state.railId(), u"aba"_s);
        QCOMPARE(state.note(), QString());
        QVERIFY(!state.booking());
        QVERIFY(state.cart().isEmpty());
    }

    void newOrderId_data()
    {
        QTest::addColumn<QDateTime>("utc");
        QTest::addColumn<QString>("id");
        // The id is KVO followed by the UTC month, day, hour and minute, two digits each. 7 March
        // 09:05 gives KVO03070905, eleven characters. The year is not part of it.
        QTest::addRow("morning") << QDateTime(QDate(2026, 3, 7), QTime(9, 5), QTimeZone::utc()) << u"KVO03070905"_s;
        // Local time (UTC+7 here) is already the next year: the id still follows UTC.
        QTest::addRow("year end") << QDateTime(QDate(2026, 12, 31), QTime(23, 59), QTimeZone::utc())
                                  << u"KVO12312359"_s;
        QTest::addRow("new year") << QDateTime(QDate(2027, 1, 1), QTime(0, 0), QTimeZone::utc()) << u"KVO01010000"_s;
    }

    void newOrderId()
    {
        QFETCH(QDateTime, utc);
        QFETCH(QString, id);
        // The clock is set before the state is built, and newOrderId reads it on every call, as
        // the advances below show.
        fakes.clock.setUtc(utc);
        KivoState state(fakes.platform());
        QCOMPARE(state.newOrderId(), id);
        QCOMPARE(state.newOrderId().size(), 11);
        // Every row starts on a whole minute: its last second gives the same id, the next second a new one.
        fakes.clock.advance(std::chrono::seconds(59));
        QCOMPARE(state.newOrderId(), id);
        fakes.clock.advance(std::chrono::seconds(1));
        // Sixty seconds after a whole minute is the next minute, so the id's minute digits change.
        QVERIFY(state.newOrderId() != id);
    }

    void deliverToCityMovesTheDeliveryPoint()
    {
        KivoState state(fakes.platform());
        QSignalSpy changed(&state, &KivoState::changed);
        state.deliverToCity(u"siem_reap"_s);
        // Moving the city, the fix and the coverage centre together gives one signal.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(state.cityId(), u"siem_reap"_s);
        QCOMPARE(state.city().nameEn(), u"Siem Reap"_s);
        QCOMPARE(state.deliveryFix()->lat(), 13.3633);
        QCOMPARE(state.deliveryFix()->lng(), 103.8564);
        // The radius is kept across the move.
        QCOMPARE(state.radiusKm(), 10.0);
        // Measured from Siem Reap now: its kitchens are near, Phnom Penh's are not.
        QVERIFY(state.covers(13.354, 103.855));
        QVERIFY(!state.covers(11.5454, 104.9108));
    }

    void deliverToCityIgnoresAnUnknownCity()
    {
        KivoState state(fakes.platform());
        QSignalSpy changed(&state, &KivoState::changed);
        state.deliverToCity(u"atlantis"_s);
        // An unknown city sends no signal and leaves the fix empty.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(state.cityId(), u"phnom_penh"_s);
        QVERIFY(!state.deliveryFix());
        QCOMPARE(state.city().id(), u"phnom_penh"_s);
    }

    void cartHoldsOneKitchen()
    {
        KivoState state(fakes.platform());
        QSignalSpy changed(&state, &KivoState::changed);
        state.setBooking(Booking(BookKind::ride, u"Motorcycle"_s, 1.2, u"motorcycle"_s));
        state.addDish(dish(u"nom_banh_chok"_s, 0), kitchen(u"nom_banh_chok"_s));
        QVERIFY(!state.booking()); // food replaces a pending booking
        state.addDish(dish(u"nom_banh_chok"_s, 0), kitchen(u"nom_banh_chok"_s));
        // Adding the same dish again raises its count to 2 rather than adding a second line.
        QCOMPARE(state.countOf(u"nbc_khmer"_s), 2);
        // A dish from another kitchen empties the cart first, leaving only that dish.
        state.addDish(dish(u"kampot_grill"_s, 1), kitchen(u"kampot_grill"_s));
        QCOMPARE(state.cart().size(), 1);
        QCOMPARE(state.countOf(u"nbc_khmer"_s), 0);
        QCOMPARE(state.countOf(u"crab"_s), 1);
        QCOMPARE(state.cartKitchen()->id(), u"kampot_grill"_s);
        // One signal for the booking and one for each of the three adds.
        QCOMPARE(changed.count(), 4);
    }

    void removeDishCountsDownAndAlwaysNotifies()
    {
        KivoState state(fakes.platform());
        const Dish &juice = dish(u"nom_banh_chok"_s, 2);
        state.addDish(juice, kitchen(u"nom_banh_chok"_s));
        state.addDish(juice, kitchen(u"nom_banh_chok"_s));
        QSignalSpy changed(&state, &KivoState::changed);
        state.removeDish(juice);
        QCOMPARE(state.countOf(juice.id()), 1);
        state.removeDish(juice);
        QCOMPARE(state.countOf(juice.id()), 0);
        QVERIFY(state.cart().isEmpty());
        // Removing from an empty cart changes nothing but still signals, giving the total of 3.
        state.removeDish(juice);
        QVERIFY(state.cart().isEmpty());
        QCOMPARE(changed.count(), 3);
    }

    void recordsChangeOnlyByCopy()
    {
        const ShopItem item(u"item_1"_s, u"b_1"_s, u"នំ"_s, 2.5, QByteArray("png"), false);
        // takeDown returns a marked copy; the original stays live and every other field carries
        // over.
        const ShopItem down = item.takeDown();
        QVERIFY(down.takenDown());
        QVERIFY(!item.takenDown());
        QCOMPARE(down.id(), item.id());
        QCOMPARE(down.businessId(), item.businessId());
        QCOMPARE(down.title(), item.title());
        QCOMPARE(down.priceUsd(), item.priceUsd());
        QCOMPARE(down.photo(), item.photo());

        const FareAsk ask(u"ride:motorcycle"_s, 1.2, 1.5, false);
        // allow likewise returns a copy, with both prices unchanged.
        const FareAsk allowed = ask.allow();
        QVERIFY(allowed.allowed());
        QCOMPARE(allowed.key(), ask.key());
        QCOMPARE(allowed.appPrice(), 1.2);
        QCOMPARE(allowed.driverPrice(), 1.5);

        const RidePartner partner(u"p_moto"_s, u"សុខា"_s, u"Sokha"_s, u"—"_s, u"ORVO-KH-2041"_s, u"motorcycle"_s,
            std::nullopt);
        QCOMPARE(partner.nameFor(u"km"_s), u"សុខា"_s);
        QCOMPARE(partner.nameFor(u"en"_s), u"Sokha"_s);
        // Any code other than km gets the English name.
        QCOMPARE(partner.nameFor(u"fr"_s), u"Sokha"_s);

        const DriverProfile profile(u"Dara"_s, u"car"_s, std::nullopt, u"A"_s, u"2A-1234"_s, u"B"_s, u"I"_s, u"D"_s,
            u"C"_s, true, true, true, u"p_me"_s, false);
        // copyWith takes designated-initializer overrides, so only suspended changes and the other
        // fields carry over.
        const DriverProfile suspended = profile.copyWith({ .suspended = true });
        QVERIFY(suspended.suspended());
        QCOMPARE(suspended.plate(), profile.plate());
        QCOMPARE(suspended.partnerId(), profile.partnerId());
    }
};

QTEST_GUILESS_MAIN(TestState)
#include "tst_state.moc"
