/*
 * Checks the market tables and the money, fee, cart, catalogue and distance rules built on them.
 * City, rail and vehicle tables are read from MarketConfig and pinned by size and entries.
 * moneyUsd, moneyKhr and saleFeeUsd are fed edge values, and KivoState over a FakePlatform totals
 * carts and bookings. Catalog::load is stepped through the fake scheduler to pin its wait and its
 * tie to the screen object, and kmBetween, northOf and KivoState::covers are checked against known
 * places and a radius circle.
 */
#include "core/state.h"
#include "fakeplatform.h"
#include "market/catalog.h"
#include "market/geo.h"
#include "market/marketconfig.h"
#include "market/money.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <numbers>

using namespace Qt::Literals::StringLiterals;

class TestMarket : public QObject
{
    Q_OBJECT

private:
    FakePlatform fakes;

    // Dereferences the lookup without a check, so it is called only with ids in the catalogue.
    static const Kitchen &kitchen(const QString &id) { return *Catalog::kitchenById(id); }
    // Searches every kitchen's dishes in catalogue order and returns the first match; an unknown
    // id stops the whole run through qFatal.
    static Dish dishById(const QString &id)
    {
        for (const Kitchen &k : Catalog::kitchens()) {
            for (const Dish &d : k.dishes()) {
                if (d.id() == id)
                    return d;
            }
        }
        qFatal("no dish %s", qPrintable(id));
    }

private Q_SLOTS:
    void citiesAreTheTable()
    {
        const QList<City> &cities = MarketConfig::cities();
        QCOMPARE(cities.size(), 25);
        QCOMPARE(cities.first().id(), u"phnom_penh"_s);
        QCOMPARE(cities.first().nameKm(), u"ភ្នំពេញ"_s);
        QCOMPARE(cities.last().id(), u"tboung_khmum"_s);
        QCOMPARE(cities.at(9).nameKm(), u"កណ្ដាល"_s);
        const std::optional<City> takeo = MarketConfig::city(u"takeo"_s);
        QVERIFY(takeo);
        QCOMPARE(takeo->lat(), 10.9908);
        QCOMPARE(takeo->lng(), 104.785);
        // City lookup is case-sensitive: "Takeo" finds nothing, though "takeo" does.
        QVERIFY(!MarketConfig::city(u"Takeo"_s));
        QCOMPARE(MarketConfig::country, u"KH"_s);
        QCOMPARE(MarketConfig::currencyNumeric, 840);
        QCOMPARE(MarketConfig::rielSign, u"៛"_s);
    }

    void railById_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("found");
        QTest::addColumn<RailKind>("kind");
        QTest::addColumn<QString>("account");
        QTest::addRow("aba") << u"aba"_s << u"aba"_s << RailKind::khqr << u"kivo.kh@abaa"_s;
        QTest::addRow("wing") << u"wingbank"_s << u"wingbank"_s << RailKind::khqr << u"kivo.kh@wing"_s;
        QTest::addRow("cash") << u"cash"_s << u"cash"_s << RailKind::cash << QString();
        QTest::addRow("alipay") << u"alipay"_s << u"alipay"_s << RailKind::stripe << QString();
        // An unknown id and an empty id both fall back to the "aba" rail rather than failing.
        QTest::addRow("unknown") << u"paypal"_s << u"aba"_s << RailKind::khqr << u"kivo.kh@abaa"_s;
        QTest::addRow("empty") << QString() << u"aba"_s << RailKind::khqr << u"kivo.kh@abaa"_s;
    }

    void railById()
    {
        QFETCH(QString, id);
        QFETCH(QString, found);
        QFETCH(RailKind, kind);
        QFETCH(QString, account);
        const PaymentRail &rail = MarketConfig::railById(id);
        QCOMPARE(rail.id(), found);
        QCOMPARE(rail.kind(), kind);
        QCOMPARE(rail.khqrAccount().value_or(QString()), account);
        // A rail has a KHQR account exactly when it has a bank name.
        QCOMPARE(rail.khqrAccount().has_value(), rail.bankName().has_value());
    }

    void railsAreTheTable()
    {
        const QList<PaymentRail> &rails = MarketConfig::rails();
        QCOMPARE(rails.size(), 10);
        QCOMPARE(rails.at(4).labelKm(), u"សាច់ប្រាក់"_s);
        QCOMPARE(rails.at(4).labelEn(), u"Cash"_s);
        QCOMPARE(rails.at(1).bankName().value(), u"Bakong"_s);
    }

    void vehicleOffers()
    {
        const QList<VehicleOffer> &offers = MarketConfig::regularVehicles();
        QCOMPARE(offers.size(), 6);
        QCOMPARE(offers.first().id(), u"motorcycle"_s);
        QCOMPARE(offers.last().id(), u"van6"_s);
        QCOMPARE(offers.last().nameKm(), u"ឡាន ៦ នាក់"_s);
        const VehicleOffer &remorque = offers.at(3);
        // This offer has neither price set, so the OrDefault accessors supply 5.8 rent and 720
        // sale.
        QVERIFY(!remorque.rentPrice() && !remorque.salePrice());
        QCOMPARE(remorque.rentPriceOrDefault(), 5.8);
        QCOMPARE(remorque.salePriceOrDefault(), 720.0);
        QCOMPARE(offers.at(4).salePriceOrDefault(), 12000.0);
    }

    void moneyUsd_data()
    {
        QTest::addColumn<double>("usd");
        QTest::addColumn<QString>("text");
        QTest::addRow("zero") << 0.0 << u"$0.00"_s;
        QTest::addRow("half dollar digits") << 2.5 << u"$2.50"_s;
        QTest::addRow("no separator") << 12000.0 << u"$12000.00"_s;
        QTest::addRow("exact half cent") << 0.125 << u"$0.13"_s;
        // 1.005 and 2.675 lie just below the half in binary, yet they round up, so rounding
        // follows the decimal value as written.
        QTest::addRow("binary just below half") << 1.005 << u"$1.01"_s;
        QTest::addRow("binary just below half 2") << 2.675 << u"$2.68"_s;
        QTest::addRow("total of a cart") << 6.72 << u"$6.72"_s;
        // The minus sign comes after the dollar sign.
        QTest::addRow("negative") << -0.125 << u"$-0.13"_s;
        QTest::addRow("largest a code carries") << 9999999999.99 << u"$9999999999.99"_s;
        // A driver price typed with many digits: the amount it is, not a number wrapped past a qint64.
        QTest::addRow("beyond whole cents") << 1e20 << u"$100000000000000000000.00"_s;
    }

    void moneyUsd()
    {
        QFETCH(double, usd);
        QFETCH(QString, text);
        QCOMPARE(::moneyUsd(usd), text);
    }

    void moneyKhr_data()
    {
        QTest::addColumn<double>("usd");
        QTest::addColumn<QString>("text");
        QTest::addRow("zero") << 0.0 << u"៛0"_s;
        QTest::addRow("two fifty") << 2.5 << u"៛10250"_s;
        QTest::addRow("cart total") << 6.72 << u"៛27552"_s;
        // 0.000125 × 4100 = 0.5125 riel, which rounds up to 1.
        QTest::addRow("half riel rounds up") << 0.000125 << u"៛1"_s; // 0.5125 riel
        QTest::addRow("large") << 12000.0 << u"៛49200000"_s;
        // 2^60 × 4100 riel per dollar is printed in full, well past the qint64 range.
        QTest::addRow("beyond a qint64") << 0x1p60 << u"៛4726978168888072601600"_s;
    }

    void moneyKhr()
    {
        QFETCH(double, usd);
        QFETCH(QString, text);
        QCOMPARE(::moneyKhr(usd), text);
    }

    void saleFeeUsd_data()
    {
        QTest::addColumn<double>("sale");
        QTest::addColumn<double>("fee");
        // The fee is 5% rounded to the cent, half away from zero: 2.90 × 0.05 = 0.145 gives 0.15,
        // and 0.01 gives 0.0005, which becomes 0.
        QTest::addRow("half cent rounds up") << 2.90 << 0.15;
        QTest::addRow("pork rice sale") << 2.60 << 0.13;
        QTest::addRow("nom banh chok sale") << 6.4 << 0.32;
        QTest::addRow("ride") << 1.2 << 0.06;
        QTest::addRow("zero") << 0.0 << 0.0;
        // Negative and NaN sales give no fee.
        QTest::addRow("negative") << -3.0 << 0.0;
        QTest::addRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0;
        QTest::addRow("one cent") << 0.01 << 0.0;
        QTest::addRow("ten cents") << 0.10 << 0.01; // 0.5 cent rounds away from zero
    }

    void saleFeeUsd()
    {
        QFETCH(double, sale);
        QFETCH(double, fee);
        QCOMPARE(::saleFeeUsd(sale), fee);
    }

    void emptyOrderTotals()
    {
        KivoState state(fakes.platform());
        QCOMPARE(state.itemCount(), 0);
        QCOMPARE(state.saleUsd(), 0.0);
        QCOMPARE(state.feeUsd(), 0.0);
        QCOMPARE(state.totalUsd(), 0.0);
        QVERIFY(!state.hasPayable());
        QVERIFY(!state.cartKitchen());
        // An empty order still has a label; no kitchen or booking is behind it.
        QCOMPARE(state.payableLabel(), u"Orvo"_s);
    }

    void nomBanhChokCartTotals()
    {
        KivoState state(fakes.platform());
        const Kitchen &k = kitchen(u"nom_banh_chok"_s);
        state.addDish(dishById(u"nbc_khmer"_s), k);
        state.addDish(dishById(u"orange"_s), k);
        // Adding the same dish again counts it again: two of nbc_khmer and one orange make 3
        // items.
        state.addDish(dishById(u"nbc_khmer"_s), k);
        QCOMPARE(state.itemCount(), 3);
        QCOMPARE(state.subtotalUsd(), 6.0);
        QCOMPARE(state.deliveryUsd(), 0.4);
        // The sale is subtotal plus delivery (6.0 + 0.4), the fee is 5% of the sale (0.32), and
        // the total is sale plus fee (6.72), which is ៛27552 at 4100 riel per dollar.
        QCOMPARE(state.saleUsd(), 6.4);
        QCOMPARE(state.feeUsd(), 0.32);
        QCOMPARE(state.totalUsd(), 6.72);
        QVERIFY(state.hasPayable());
        QCOMPARE(state.payableLabel(), u"Morning Nom Banh Chok"_s);
        QCOMPARE(::moneyKhr(state.totalUsd()), u"៛27552"_s);
    }

    void porkRiceCartTotals()
    {
        KivoState state(fakes.platform());
        state.addDish(dishById(u"bai_sach"_s), kitchen(u"pork_rice"_s));
        QCOMPARE(::moneyUsd(state.saleUsd()), u"$2.60"_s);
        QCOMPARE(state.feeUsd(), 0.13);
        QCOMPARE(state.totalUsd(), 2.73);
    }

    void bookingTotals()
    {
        KivoState state(fakes.platform());
        state.setBooking(Booking(BookKind::ride, u"Motorcycle"_s, 1.2, u"motorcycle"_s));
        QCOMPARE(state.saleUsd(), 1.2);
        QCOMPARE(state.feeUsd(), 0.06);
        QCOMPARE(state.totalUsd(), 1.26);
        QVERIFY(state.hasPayable());
        QCOMPARE(state.payableLabel(), u"Motorcycle"_s);

        // A driver price far past what whole cents in a qint64 hold still totals to what it is, plus its fee.
        state.setBooking(Booking(BookKind::ride, u"Car"_s, 0x1p70, u"car"_s));
        // At 2^70 the fee equals the sale divided by 20 exactly, with no cent rounding.
        QCOMPARE(state.feeUsd(), 0x1p70 / 20);
        QCOMPARE(state.totalUsd(), 0x1p70 + 0x1p70 / 20);
    }

    void catalogueArrivesAfterItsWait()
    {
        QObject screen;
        QList<Kitchen> delivered;
        int deliveries = 0;
        Catalog::load(fakes.scheduler, &screen, [&](const QList<Kitchen> &kitchens) {
            delivered = kitchens;
            ++deliveries;
        });
        // Delivery needs the full 420 ms: nothing arrives at 419 ms, and the call comes at 420 ms.
        fakes.scheduler.advance(std::chrono::milliseconds(419));
        QCOMPARE(deliveries, 0);
        fakes.scheduler.advance(std::chrono::milliseconds(1));
        QCOMPARE(deliveries, 1);
        QCOMPARE(delivered.size(), 5);
        // The kitchens arrive in this fixed order, five kitchens with 12 dishes between them.
        const QStringList order { u"nom_banh_chok"_s, u"pork_rice"_s, u"kampot_grill"_s, u"angkor_khmer"_s,
            u"old_market_cafe"_s };
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(delivered.at(i).id(), order.at(i));
        int dishes = 0;
        for (const Kitchen &k : delivered)
            dishes += int(k.dishes().size());
        QCOMPARE(dishes, 12);
        QCOMPARE(kitchen(u"pork_rice"_s).dishes().first().descKm(), u"សាច់អាំង ស៊ុតดาว ទឹកត្រីផ្អែម"_s);

        // Each load waits again.
        Catalog::load(fakes.scheduler, &screen, [&](const QList<Kitchen> &) { ++deliveries; });
        fakes.scheduler.advance(std::chrono::milliseconds(419));
        QCOMPARE(deliveries, 1);
        fakes.scheduler.advance(std::chrono::milliseconds(1));
        // The count moves by one only, so the first load's callback is not run again.
        QCOMPARE(deliveries, 2);
    }

    void catalogueLoadForAClosedScreenIsDropped()
    {
        int deliveries = 0;
        {
            QObject screen;
            Catalog::load(fakes.scheduler, &screen, [&](const QList<Kitchen> &) { ++deliveries; });
        }
        // The screen object was destroyed before the wait ended, so its callback never runs, even
        // well after 420 ms.
        fakes.scheduler.advance(std::chrono::seconds(1));
        QCOMPARE(deliveries, 0);
    }

    void distances()
    {
        QCOMPARE(kmBetween(11.5564, 104.9282, 11.5564, 104.9282), 0.0);
        // Reference span of about 232.2 km; every non-Phnom Penh kitchen sits about 231.4 km from
        // the default centre.
        QVERIFY(std::abs(kmBetween(11.5564, 104.9282, 13.3633, 103.8564) - 232.2) < 0.05);
        for (const Kitchen &k : Catalog::kitchens()) {
            const double km = kmBetween(defaultLat, defaultLng, k.lat(), k.lng());
            if (k.cityId() == u"phnom_penh")
                QVERIFY2(km < 2.3, qPrintable(k.id()));
            else
                QVERIFY2(std::abs(km - 231.4) < 0.1, qPrintable(k.id()));
        }
        const TripFix north = northOf(TripFix(11.5564, 104.9282), 2.4);
        // northOf moves latitude by km / 111 degrees and leaves longitude unchanged: 2.4 / 111 ≈
        // 0.021622, giving about 11.57802.
        QCOMPARE(north.lat(), 11.5564 + 2.4 / 111);
        QVERIFY(std::abs(north.lat() - 11.57802) < 1e-5);
        QCOMPARE(north.lng(), 104.9282);
    }

    void coversTheRadius_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("km");
        QTest::addColumn<bool>("covered");
        // The circle's edge counts as covered.
        QTest::addRow("on the circle") << 10.0 << 10.0 << true;
        QTest::addRow("just outside") << 10.0 << 10.1 << false;
        // A radius of 101 covers 500 km, so it is treated as no limit, while 100 still excludes
        // 100.5 km.
        QTest::addRow("all of Cambodia") << 101.0 << 500.0 << true;
        QTest::addRow("100 km") << 100.0 << 100.5 << false;
    }

    void coversTheRadius()
    {
        QFETCH(double, radius);
        QFETCH(double, km);
        QFETCH(bool, covered);
        KivoState state(fakes.platform());
        state.setRadius(radius);
        // A place due north of the Phnom Penh centre, a hair inside the distance so that rounding in the
        // haversine cannot push "exactly on the circle" outside it.
        const double degreesPerKm = 180 / (6371 * std::numbers::pi);
        const double lat = defaultLat + km * degreesPerKm * (1 - 1e-12);
        QVERIFY(std::abs(kmBetween(defaultLat, defaultLng, lat, defaultLng) - km) < 1e-9);
        QCOMPARE(state.covers(lat, defaultLng), covered);
    }

    void defaultRadiusCoversOnlyPhnomPenh()
    {
        KivoState state(fakes.platform());
        QStringList covered;
        for (const Kitchen &k : Catalog::kitchens()) {
            if (state.covers(k.lat(), k.lng()))
                covered.append(k.id());
        }
        // The default radius takes in exactly the three Phnom Penh kitchens, listed in catalogue
        // order.
        QCOMPARE(covered, (QStringList { u"nom_banh_chok"_s, u"pork_rice"_s, u"kampot_grill"_s }));
    }
};

QTEST_GUILESS_MAIN(TestMarket)
#include "tst_market.moc"
