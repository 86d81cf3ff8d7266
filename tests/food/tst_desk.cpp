/*
 * Unit-tests the food desk's logic without a window. It covers the filter deskKitchens applies by
 * city, radius and search text, the text helpers, DeskController's load cycle, KitchenListModel's
 * row signals, MenuController's cart and layout, and FocusReveal's scroll arithmetic. The single
 * FakePlatform member supplies the platform to each KivoState, together with a scheduler that the
 * tests advance by hand, so catalogue delays pass without real waiting. HeldLoad replaces the
 * controller's loader so that a test decides when each load ends and whether it succeeds or fails.
 */
#include "core/state.h"
#include "fakeplatform.h"
#include "food/deskcontroller.h"
#include "food/deskfilter.h"
#include "food/foodtext.h"
#include "food/kitchenlistmodel.h"
#include "food/menucontroller.h"
#include "ui/focusreveal.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Keeps the order of the list, so a comparison against a QStringList checks both which kitchens
// appear and their order.
QStringList idsOf(const QList<Kitchen> &kitchens)
{
    QStringList ids;
    for (const Kitchen &kitchen : kitchens)
        ids.append(kitchen.id());
    return ids;
}

// The kitchens shown at the default Phnom Penh city and 10 km radius, in the order the filter
// returns them; several tests expect exactly this list.
const QStringList phnomPenh { u"nom_banh_chok"_s, u"pork_rice"_s, u"kampot_grill"_s };

/// A catalogue load that waits until the test finishes it.
struct HeldLoad
{
    // Counts calls to the loader, that is, loads the controller has begun: 1 after setState, 2
    // after a retry.
    int started = 0;
    // Only the callbacks of the latest load are kept, because each new load overwrites both; a
    // test that needs an older callback must copy it first, as onlyTheNewestLoadLands does.
    std::function<void(const QList<Kitchen> &)> loaded;
    std::function<void()> failed;

    DeskController::Loader loader()
    {
        // The lambda captures this and ignores its QObject argument, so the HeldLoad must outlive
        // every controller given this loader.
        return [this](QObject *, auto onLoaded, auto onFailed) {
            ++started;
            loaded = std::move(onLoaded);
            failed = std::move(onFailed);
        };
    }
};
} // namespace

class TestDesk : public QObject
{
    Q_OBJECT

private:
    // Shared by every slot; each test builds its own KivoState from it, and the pendingCount
    // checks assume earlier tests left nothing scheduled.
    FakePlatform fakes;

private Q_SLOTS:
    void filter_data()
    {
        QTest::addColumn<QString>("cityId");
        QTest::addColumn<double>("radius");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        const QString pp = u"phnom_penh"_s;
        const QStringList all = phnomPenh + QStringList { u"angkor_khmer"_s, u"old_market_cafe"_s };
        const QStringList angkor { u"angkor_khmer"_s };
        QTest::addRow("start") << pp << 10.0 << QString() << phnomPenh;
        // A radius of 101 is the all-of-Cambodia value, so the home city no longer limits the list
        // and all five kitchens appear in catalogue order.
        QTest::addRow("all of Cambodia") << pp << 101.0 << QString() << all;
        QTest::addRow("Siem Reap at 10 km")
            << u"siem_reap"_s << 10.0 << QString() << QStringList { u"angkor_khmer"_s, u"old_market_cafe"_s };
        // amok is served only by angkor_khmer, which lies outside 10 km of Phnom Penh, so the
        // radius removes it before the search can match it.
        QTest::addRow("radius before search") << pp << 10.0 << u"amok"_s << QStringList();
        QTest::addRow("a dish far away") << pp << 101.0 << u"amok"_s << angkor;
        QTest::addRow("case ignored") << pp << 101.0 << u"COFFEE"_s << QStringList { u"old_market_cafe"_s };
        // The query is matched as one contiguous piece of the search text, not as separate words:
        // "beef pepper" finds nothing, while "pepper beef" matches a dish at kampot_grill.
        QTest::addRow("one piece, not words") << pp << 101.0 << u"beef pepper"_s << QStringList();
        QTest::addRow("one piece in a dish name")
            << pp << 101.0 << u"pepper beef"_s << QStringList { u"kampot_grill"_s };
        // A query made only of whitespace counts as no query and leaves the radius result
        // unchanged.
        QTest::addRow("only blanks") << pp << 10.0 << u"   \t "_s << phnomPenh;
        QTest::addRow("blanks around, other case") << pp << 101.0 << u"\u00a0 Fish AMOK\n"_s << angkor;
        QTest::addRow("Khmer dish name") << pp << 101.0 << u"អាម៉ុក"_s << angkor;
        QTest::addRow("Khmer kitchen name") << pp << 10.0 << u"ចំការមន"_s << QStringList { u"pork_rice"_s };
        // Only kitchen names and dish names, in both languages, are searched; the neighbourhood
        // and the description are not part of kitchenSearchText.
        QTest::addRow("neighbourhood not searched") << pp << 101.0 << u"toul tom poung"_s << QStringList();
        QTest::addRow("description not searched") << pp << 101.0 << u"banana leaf"_s << QStringList();
        QTest::addRow("emoji") << pp << 101.0 << u"🍜"_s << QStringList();
        QTest::addRow("10,000 characters") << pp << 101.0 << QString(10000, u'x') << QStringList();
        // After 9996 leading blanks are trimmed, only "amok" is left, so a very long query still
        // matches.
        QTest::addRow("long blanks, then a dish") << pp << 101.0 << QString(9996, u' ') + u"amok"_s << angkor;
        QTest::addRow("10,000 Khmer characters") << pp << 101.0 << QString(10000, QChar(0x1780)) << QStringList();
    }

    void filter()
    {
        QFETCH(QString, cityId);
        QFETCH(double, radius);
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        // Each row starts from a fresh state whose city is phnom_penh; deliverToCity is called
        // only when the row asks for a different city.
        KivoState state(fakes.platform());
        if (cityId != state.cityId())
            state.deliverToCity(cityId);
        state.setRadius(radius);
        // deskKitchens takes the catalogue, the state and the raw query, so the filter is tested
        // without any controller.
        QCOMPARE(idsOf(deskKitchens(Catalog::kitchens(), state, search)), shown);
    }

    void searchTextJoinsBothNamesOfKitchenAndDishes()
    {
        // The Khmer name comes first, then the lower-cased English name, then each dish's Khmer
        // and English names, all joined by single spaces.
        QCOMPARE(kitchenSearchText(*Catalog::kitchenById(u"pork_rice"_s)),
            u"បាយសាច់ជ្រូកចំការមន chamkarmon pork rice បាយសាច់ជ្រូក pork rice plate ស៊ុបសាច់ជ្រូក clear pork soup"_s);
        QCOMPARE(deskQuery(u"  Pepper Beef  "_s), u"pepper beef"_s);
    }

    void texts_data()
    {
        const Kitchen &nbc = *Catalog::kitchenById(u"nom_banh_chok"_s);
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addRow("initial, Latin") << initialOf(u"Morning"_s) << u"M"_s;
        QTest::addRow("initial, Khmer") << initialOf(nbc.nameKm()) << u"ន"_s;
        // An empty name gives "?" instead of an empty initial.
        QTest::addRow("initial, empty") << initialOf(QString()) << u"?"_s;
        // A character outside the basic plane is kept whole as its surrogate pair, so the emoji is
        // not split in half.
        QTest::addRow("initial, outside the basic plane") << initialOf(u"🍜 Noodles"_s) << u"🍜"_s;
        // The kitchen line joins neighbourhood, minutes and delivery fee with " · "; the bool
        // argument chooses Khmer.
        QTest::addRow("kitchen line, English")
            << kitchenLine(nbc, false) << u"Toul Tom Poung · 22 min · Delivery $0.40"_s;
        QTest::addRow("kitchen line, Khmer") << kitchenLine(nbc, true) << u"ទួលទំពូង · 22 នាទី · ដឹក $0.40"_s;
        QTest::addRow("rating") << ratingText(4.8) << u"4.8"_s;
        // The rating always has one decimal, so 5 gives "5.0".
        QTest::addRow("whole rating") << ratingText(5) << u"5.0"_s;
        QTest::addRow("radius") << radiusText(10, false) << u"10 km"_s;
        // The radius is rounded to whole kilometres: 10.5 gives 11.
        QTest::addRow("radius rounded") << radiusText(10.5, false) << u"11 km"_s;
        QTest::addRow("radius, Khmer") << radiusText(1, true) << u"1 គីឡូម៉ែត្រ"_s;
        QTest::addRow("all of Cambodia") << radiusText(101, false) << u"All of Cambodia"_s;
        QTest::addRow("all of Cambodia, Khmer") << radiusText(101, true) << u"ទូទាំងកម្ពុជា"_s;
        // The riel figure is 4100 to the dollar in this row: 2.50 × 4100 = 10250.
        QTest::addRow("dish price") << dishPriceText(2.5) << u"$2.50 · ៛10250"_s;
        // The word "items" has no singular form, even for a count of 1.
        QTest::addRow("cart bar, one dish") << cartBarText(1, 2.73, false) << u"1 items · $2.73"_s;
        QTest::addRow("cart bar, Khmer") << cartBarText(3, 6.72, true) << u"3 មុខ · $6.72"_s;
    }

    void texts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    void loadsOnceAfterTheDelayThenFilters()
    {
        KivoState state(fakes.platform());
        DeskController desk;
        QSignalSpy listed(&desk, &DeskController::kitchensChanged);
        desk.setState(&state);
        QCOMPARE(desk.loadState(), DeskController::LoadState::Loading);
        // The default load lands at exactly 420 ms: it is still Loading at 419 ms, and one more
        // millisecond completes it.
        fakes.scheduler.advance(std::chrono::milliseconds(419));
        QCOMPARE(desk.loadState(), DeskController::LoadState::Loading);
        QVERIFY(desk.kitchens().isEmpty());
        // nothingMatches stays false while loading, so the empty pane cannot show before any data
        // has arrived.
        QVERIFY(!desk.nothingMatches());
        fakes.scheduler.advance(std::chrono::milliseconds(1));
        QCOMPARE(desk.loadState(), DeskController::LoadState::Loaded);
        QCOMPARE(idsOf(desk.kitchens()), phnomPenh);
        // The load completes with exactly one kitchensChanged.
        QCOMPARE(listed.count(), 1);

        // The city, the radius and the search filter what was loaded; nothing loads again.
        desk.setSearchText(u"amok"_s);
        QVERIFY(desk.nothingMatches());
        // Widening the radius filters the list already loaded again.
        state.setRadius(101);
        QCOMPARE(idsOf(desk.kitchens()), QStringList { u"angkor_khmer"_s });
        desk.setSearchText(QString());
        state.deliverToCity(u"siem_reap"_s);
        state.setRadius(10);
        QCOMPARE(idsOf(desk.kitchens()), (QStringList { u"angkor_khmer"_s, u"old_market_cafe"_s }));
        // Nothing is pending, so none of the city, radius or search changes scheduled another
        // load.
        QCOMPARE(fakes.scheduler.pendingCount(), 0);

        // A notification that changes nothing in the list does not rebuild it.
        listed.clear();
        state.setNote(u"no chilli"_s);
        QCOMPARE(listed.count(), 0);
    }

    void failureThenTryAgain()
    {
        KivoState state(fakes.platform());
        HeldLoad held;
        DeskController desk;
        desk.setLoader(held.loader());
        desk.setState(&state);
        QCOMPARE(held.started, 1);
        // A failed load leaves nothingMatches false, so the failed pane and the nothing pane never
        // show together.
        held.failed();
        QCOMPARE(desk.loadState(), DeskController::LoadState::Failed);
        QVERIFY(!desk.nothingMatches());

        // retry calls the loader again, raising started to 2, and returns the desk to Loading.
        desk.retry();
        QCOMPARE(held.started, 2);
        QCOMPARE(desk.loadState(), DeskController::LoadState::Loading);
        held.loaded(Catalog::kitchens());
        QCOMPARE(desk.loadState(), DeskController::LoadState::Loaded);
        QCOMPARE(idsOf(desk.kitchens()), phnomPenh);
    }

    // Each road ends its load on an empty list; the pane shows only if the desk says so.
    void nothingMatchesWhenTheLoadLands_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("cityId");
        QTest::addColumn<bool>("emptyLoad");
        QTest::addRow("search typed during the load") << u"amok"_s << QString() << false;
        QTest::addRow("a far delivery city") << QString() << u"tboung_khmum"_s << false;
        QTest::addRow("a load without a list") << QString() << QString() << true;
    }

    void nothingMatchesWhenTheLoadLands()
    {
        QFETCH(QString, search);
        QFETCH(QString, cityId);
        QFETCH(bool, emptyLoad);
        KivoState state(fakes.platform());
        HeldLoad held;
        DeskController desk;
        desk.setLoader(held.loader());
        desk.setState(&state);
        QSignalSpy nothing(&desk, &DeskController::nothingMatchesChanged);
        // The search is set while the load is still pending; nothingChanged must not fire until
        // the load lands.
        desk.setSearchText(search);
        if (!cityId.isEmpty())
            state.deliverToCity(cityId);
        QVERIFY(!desk.nothingMatches());
        QCOMPARE(nothing.count(), 0);

        held.loaded(emptyLoad ? QList<Kitchen>() : Catalog::kitchens());
        QCOMPARE(desk.loadState(), DeskController::LoadState::Loaded);
        QVERIFY(desk.kitchens().isEmpty());
        QVERIFY(desk.nothingMatches());
        // The pane turns on with exactly one nothingMatchesChanged, when the empty result lands.
        QCOMPARE(nothing.count(), 1);

        // Loading again hides the pane until the next load lands.
        desk.retry();
        QVERIFY(!desk.nothingMatches());
        // The second emission is retry clearing the flag.
        QCOMPARE(nothing.count(), 2);
    }

    void onlyTheNewestLoadLands()
    {
        KivoState state(fakes.platform());
        HeldLoad held;
        DeskController desk;
        desk.setLoader(held.loader());
        desk.setState(&state);
        // The first load's failure callback is copied here because retry overwrites held.failed.
        auto firstFailed = held.failed;
        desk.retry();
        held.loaded(Catalog::kitchens());
        // This late failure of the older load is ignored: the state stays Loaded with the three
        // kitchens from the newer load.
        firstFailed();
        QCOMPARE(desk.loadState(), DeskController::LoadState::Loaded);
        QCOMPARE(desk.kitchens().size(), 3);
    }

    void aClosedDeskIsNotTouched()
    {
        KivoState state(fakes.platform());
        QSignalSpy changed(&state, &KivoState::changed);
        HeldLoad held;
        auto *desk = new DeskController;
        desk->setLoader(held.loader());
        desk->setState(&state);
        delete desk;
        // Both callbacks of the deleted desk's load are called; the state's changed count, checked
        // at the end, must stay 0.
        held.loaded(Catalog::kitchens());
        held.failed();

        // The catalogue's own wait is dropped with its desk.
        auto *scheduled = new DeskController;
        scheduled->setState(&state);
        // The default loader has scheduled one wait; deleting the desk drops it, so advancing past
        // loadDelay afterwards changes nothing.
        QCOMPARE(fakes.scheduler.pendingCount(), 1);
        delete scheduled;
        fakes.scheduler.advance(Catalog::loadDelay);
        QCOMPARE(changed.count(), 0);
    }

    void listChangesByRows_data()
    {
        QTest::addColumn<QStringList>("from");
        QTest::addColumn<QStringList>("to");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        const QStringList all { u"nom_banh_chok"_s, u"pork_rice"_s, u"kampot_grill"_s, u"angkor_khmer"_s,
            u"old_market_cafe"_s };
        // The counts are signal emissions. Removals come one per contiguous run: "one left"
        // removes three rows before angkor_khmer and one after it, in two signals. Insertions come
        // one per row: "from nothing" gives three.
        QTest::addRow("wider radius") << phnomPenh << all << 2 << 0;
        QTest::addRow("narrower radius") << all << phnomPenh << 0 << 1;
        QTest::addRow("one left") << all << QStringList { u"angkor_khmer"_s } << 0 << 2;
        QTest::addRow("others instead") << QStringList { u"pork_rice"_s, u"angkor_khmer"_s }
                                        << QStringList { u"nom_banh_chok"_s, u"kampot_grill"_s } << 2 << 1;
        QTest::addRow("from nothing") << QStringList() << phnomPenh << 3 << 0;
        QTest::addRow("to nothing") << phnomPenh << QStringList() << 0 << 1;
    }

    void listChangesByRows()
    {
        QFETCH(QStringList, from);
        QFETCH(QStringList, to);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        const auto kitchens = [](const QStringList &ids) {
            QList<Kitchen> list;
            for (const QString &id : ids)
                list.append(*Catalog::kitchenById(id));
            return list;
        };
        KitchenListModel model;
        // The tester checks the model's consistency on every change and reports failures through
        // QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.show(kitchens(from));
        // The spies are created after the first show, so they count only the change from the
        // second show.
        QSignalSpy insertions(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.show(kitchens(to));
        QCOMPARE(idsOf(model.kitchens()), to);
        QCOMPARE(model.rowCount(), to.size());
        if (!to.isEmpty()) {
            QCOMPARE(model.data(model.index(0), KitchenListModel::KitchenRole).value<Kitchen>().id(), to.first());
        }
        QCOMPARE(insertions.count(), inserted);
        QCOMPARE(removals.count(), removed);
        // Every change is made by inserting and removing rows and never by resetting the model.
        QCOMPARE(resets.count(), 0);
    }

    void citiesFollowTheLanguageAndTheState()
    {
        KivoState state(fakes.platform());
        DeskController desk;
        desk.setState(&state);
        // There are 25 cities in Khmer by default, with Phnom Penh at index 0 and selected.
        QCOMPARE(desk.cityNames().size(), 25);
        QCOMPARE(desk.cityNames().first(), u"ភ្នំពេញ"_s);
        QCOMPARE(desk.cityIndex(), 0);
        QSignalSpy cities(&desk, &DeskController::citiesChanged);
        state.toggleLocale();
        QCOMPARE(desk.cityNames().at(1), u"Siem Reap"_s);
        desk.chooseCity(24);
        QCOMPARE(state.cityId(), u"tboung_khmum"_s);
        QCOMPARE(desk.cityIndex(), 24);
        // Two emissions: the language toggle renames the cities, and chooseCity(24) moves the
        // index.
        QCOMPARE(cities.count(), 2);
        desk.chooseCity(25);
        // Indexes 25 and -1 are outside the 25 cities and leave the city unchanged.
        desk.chooseCity(-1);
        QCOMPARE(state.cityId(), u"tboung_khmum"_s);
    }

    void menuFollowsTheCartOfItsKitchen()
    {
        KivoState state(fakes.platform());
        MenuController grill;
        grill.setKitchen(*Catalog::kitchenById(u"kampot_grill"_s));
        grill.setState(&state);
        MenuController rice;
        rice.setKitchen(*Catalog::kitchenById(u"pork_rice"_s));
        rice.setState(&state);

        grill.add(1);
        grill.add(1);
        grill.add(0);
        // add(1) twice and add(0) once give counts of 1 for dish 0 and 2 for dish 1.
        QCOMPARE(grill.counts(), (QList<int> { 1, 2 }));
        QVERIFY(grill.cartHere());
        QVERIFY(!rice.cartHere());
        // counts of the other kitchen's menu read zero while the cart belongs to kampot_grill.
        QCOMPARE(rice.counts(), (QList<int> { 0, 0 }));

        // A dish of another kitchen starts a new cart.
        state.setBooking(Booking(BookKind::ride, u"Tuktuk"_s, 1.8, QString()));
        rice.add(0);
        // Adding a dish from another kitchen also cleared the ride booking and replaced the three
        // grill items with one rice item.
        QVERIFY(!state.booking());
        QCOMPARE(state.itemCount(), 1);
        QCOMPARE(grill.counts(), (QList<int> { 0, 0 }));
        QVERIFY(!grill.cartHere());
        QVERIFY(rice.cartHere());
        rice.remove(0);
        QVERIFY(!rice.cartHere());

        // Indexes outside the menu do nothing.
        QSignalSpy changed(&state, &KivoState::changed);
        rice.add(2);
        rice.remove(-1);
        // Neither out-of-range call emits changed, so no state was touched.
        QCOMPARE(changed.count(), 0);
    }

    void menuLayout_data()
    {
        QTest::addColumn<double>("windowWidth");
        QTest::addColumn<bool>("withCart");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<bool>("summary");
        QTest::addColumn<double>("listWidth");
        // Without a cart the list takes the full content width, capped at 980. With a cart below
        // 840 a bar shows instead. From 840 up a summary sits beside the list, which gets three
        // fifths of the width: 840 × 3/5 = 504, and 980 × 3/5 = 588.
        QTest::addRow("narrow, no cart") << 480.0 << false << false << false << 480.0;
        QTest::addRow("narrow") << 480.0 << true << true << false << 480.0;
        QTest::addRow("one short of side by side") << 839.0 << true << true << false << 839.0;
        QTest::addRow("side by side") << 840.0 << true << false << true << 504.0;
        QTest::addRow("wide, no cart") << 1200.0 << false << false << false << 980.0;
        QTest::addRow("wide, content at most 980") << 1200.0 << true << false << true << 588.0;
    }

    void menuLayout()
    {
        QFETCH(double, windowWidth);
        QFETCH(bool, withCart);
        QFETCH(bool, bar);
        QFETCH(bool, summary);
        QFETCH(double, listWidth);
        KivoState state(fakes.platform());
        MenuController menu;
        menu.setKitchen(*Catalog::kitchenById(u"pork_rice"_s));
        menu.setState(&state);
        menu.setWindowWidth(windowWidth);
        if (withCart)
            menu.add(0);
        QCOMPARE(menu.showsBar(), bar);
        QCOMPARE(menu.showsSummary(), summary);
        QCOMPARE(menu.listWidth(), listWidth);
    }

    void revealed_data()
    {
        QTest::addColumn<double>("contentY");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("expected");
        // A view 500 high over content 2000 high.
        QTest::addRow("already in view") << 100.0 << 200.0 << 300.0 << 100.0;
        // An item below the view is brought up until its bottom meets the view's bottom: 1000 −
        // 500 = 500.
        QTest::addRow("below") << 0.0 << 900.0 << 1000.0 << 500.0;
        QTest::addRow("above") << 800.0 << 300.0 << 400.0 << 300.0;
        // An item taller than the view is aligned by its top.
        QTest::addRow("taller than the view: its top") << 0.0 << 1000.0 << 1700.0 << 1000.0;
        // The result is clamped to content height minus view height: 2000 − 500 = 1500.
        QTest::addRow("past the end") << 0.0 << 1900.0 << 2100.0 << 1500.0;
    }

    void revealed()
    {
        QFETCH(double, contentY);
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(double, expected);
        // 500 is the view's height and 2000 the content's height.
        QCOMPARE(FocusReveal::revealed(contentY, 500, 2000, top, bottom), expected);
    }
};

QTEST_GUILESS_MAIN(TestDesk)
#include "tst_desk.moc"
