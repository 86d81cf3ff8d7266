/*
 * Tests the list models that mirror KivoState's records for views: businesses, vehicles, one
 * business's shop items and one chat thread. StateRecords gives direct access to the state's
 * lists, and notify announces an edit to them. Each model is wrapped in Watched, with Qt's model
 * tester in fatal mode and a RowSignals recorder. A model must answer with the smallest row
 * signals: one insert for an append, one dataChanged for a record replaced in place, one removal
 * at sign-out, and none for state changes that leave its rows alone. The last test checks that the
 * desk screen's cards and focus survive such updates.
 */
#include "core/recordlists.h"
#include "fakeplatform.h"
#include "screenharness.h"
#include "staterecords.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace {
// Every business sits here, and the vehicle fixtures are placed at offsets from this point.
constexpr double centreLat = 11.5564;
constexpr double centreLng = 104.9282;

BusinessListing business(int number, const QString &name)
{
    // The id is b_ plus the number, so the same number gives the same id. Rows are matched by that
    // id, which is how a replaced copy updates its row in place.
    return BusinessListing(u"b_"_s + QString::number(number), u"pharmacy"_s, name, u"phnom_penh"_s, 8, 21, u"Dara"_s,
        u"012345678"_s, centreLat, centreLng);
}

ListedVehicle vehicle(int number, double lat, double lng)
{
    return ListedVehicle(u"v_"_s + QString::number(number), u"car"_s, true, lat, lng);
}

ShopItem item(int number, const QString &businessId)
{
    return ShopItem(u"item_"_s + QString::number(number), businessId, u"ស្ករត្នោត"_s, 2.5, "png", false);
}

ChatMessage message(const QString &threadKey, const QString &text)
{
    return ChatMessage(threadKey, text, false, QDateTime(QDate(2025, 3, 7), QTime(10, 0)));
}

/// The id of each row's record, top to bottom.
template <typename Record> QStringList rowIds(const QAbstractItemModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.data(model.index(row, 0), StateListModel::RecordRole).template value<Record>().id());
    return ids;
}

/// Every signal by which a model tells a view that its rows changed.
struct RowSignals
{
    explicit RowSignals(QAbstractItemModel *model)
        : inserted(model, &QAbstractItemModel::rowsInserted)
        , removed(model, &QAbstractItemModel::rowsRemoved)
        , moved(model, &QAbstractItemModel::rowsMoved)
        , changed(model, &QAbstractItemModel::dataChanged)
        , reset(model, &QAbstractItemModel::modelReset)
        , layout(model, &QAbstractItemModel::layoutChanged)
    {
    }
    int total() const
    {
        // Sums all six spies, so any extra signal, even a reset or a layout change, shows up.
        return int(inserted.size() + removed.size() + moved.size() + changed.size() + reset.size() + layout.size());
    }
    void clear()
    {
        for (QSignalSpy *spy : { &inserted, &removed, &moved, &changed, &reset, &layout })
            spy->clear();
    }
    /// first and last row of the one signal @p spy caught.
    static QPair<int, int> span(const QSignalSpy &spy)
    {
        // rowsInserted and rowsRemoved carry parent, first and last, so arguments 1 and 2 give the
        // span. Anything other than exactly one signal yields (-1, -1) and fails the comparison.
        return spy.size() == 1 ? qMakePair(spy.at(0).at(1).toInt(), spy.at(0).at(2).toInt()) : qMakePair(-1, -1);
    }

    QSignalSpy inserted, removed, moved, changed, reset, layout;
};

/// A model following @p state, watched by Qt's model tester from its first row on.
template <typename Model> struct Watched
{
    explicit Watched(KivoState &state)
    {
        model.setState(&state);
        // Clears after setState, so the initial fill is not counted against the edits that follow.
        rows.clear();
    }
    Model model;
    // Being a member, the tester is attached before the constructor body runs, so it also checks
    // the fill done by setState. Fatal mode stops the test at the first violation.
    QAbstractItemModelTester tester { &model, QAbstractItemModelTester::FailureReportingMode::Fatal };
    RowSignals rows { &model };
};
} // namespace

class TestStateLists : public QObject
{
    Q_OBJECT

private:
    FakePlatform fakes;

private Q_SLOTS:
    void businessesGrowAreReplacedInPlaceAndClearAtSignOut()
    {
        KivoState state(fakes.platform());
        StateRecords records(state);
        records.businesses() = { business(1, u"Sokha Pharmacy"_s), business(2, u"Dara Books"_s) };
        Watched<BusinessListModel> watched(state);
        BusinessListModel &model = watched.model;
        QSignalSpy count(&model, &StateListModel::countChanged);
        QCOMPARE(rowIds<BusinessListing>(model), QStringList({ u"b_1"_s, u"b_2"_s }));
        // The role name business is the name under which delegates reach the record.
        QCOMPARE(model.roleNames().value(StateListModel::RecordRole), "business");

        records.businesses().append(business(3, u"Malis Tailor"_s));
        records.notify();
        QCOMPARE(watched.rows.total(), 1);
        // Appending at index 2 gives one insert covering row 2 only.
        QCOMPARE(RowSignals::span(watched.rows.inserted), qMakePair(2, 2));
        QCOMPARE(model.count(), 3);
        // countChanged fires once for the growth from 2 to 3.
        QCOMPARE(count.size(), 1);

        // A changed copy in place of b_2 updates its row; the others are left alone.
        watched.rows.clear();
        records.businesses()[1] = business(2, u"Dara Books & Maps"_s);
        records.notify();
        QCOMPARE(watched.rows.total(), 1);
        QCOMPARE(watched.rows.changed.size(), 1);
        // The first argument of dataChanged is the top-left index, here row 1.
        QCOMPARE(watched.rows.changed.at(0).at(0).value<QModelIndex>().row(), 1);
        QCOMPARE(model.data(model.index(1), StateListModel::RecordRole).value<BusinessListing>().name(),
            u"Dara Books & Maps"_s);

        watched.rows.clear();
        state.signOut();
        QCOMPARE(model.count(), 0);
        // Sign-out removes all three rows in one signal, rows 0 to 2.
        QCOMPARE(RowSignals::span(watched.rows.removed), qMakePair(0, 2));
        QCOMPARE(watched.rows.total(), 1);

        // Numbering starts again after sign-out: a new b_1 is a new row.
        records.businesses().append(business(1, u"Chan Bakery"_s));
        records.notify();
        QCOMPARE(rowIds<BusinessListing>(model), QStringList({ u"b_1"_s }));
    }

    void unrelatedChangesReportNoRows()
    {
        KivoState state(fakes.platform());
        StateRecords records(state);
        for (int n = 1; n <= 3; ++n) {
            records.businesses().append(business(n, u"Shop"_s));
            records.vehicles().append(vehicle(n, centreLat + 0.01 * n, centreLng));
            records.shopItems().append(item(n, u"b_1"_s));
        }
        records.notify();
        for (int n = 1; n <= 3; ++n)
            state.sendMessage(false, u"b_1"_s, u"hello"_s);
        Watched<BusinessListModel> businesses(state);
        Watched<VehicleListModel> covered(state);
        covered.model.setCoveredOnly(true);
        Watched<VehicleListModel> allVehicles(state);
        Watched<ShopItemListModel> items(state);
        items.model.setBusinessId(u"b_1"_s);
        Watched<ChatThreadModel> chat(state);
        chat.model.setThreadKey(u"b_1"_s);
        // Clears after the filters are set, because setCoveredOnly, setBusinessId and setThreadKey
        // may themselves change rows.
        for (RowSignals *rows : { &businesses.rows, &covered.rows, &allVehicles.rows, &items.rows, &chat.rows })
            rows->clear();

        state.setNote(u"no chilli"_s);
        state.setRadius(12); // every vehicle is within 4 km of the centre
        state.toggleLocale();
        state.setRail(u"wingbank"_s);
        state.addDish(Catalog::kitchens().constFirst().dishes().constFirst(), Catalog::kitchens().constFirst());
        // Another thread and another business's item change the state's lists, not these rows.
        state.sendMessage(false, u"b_2"_s, u"hi"_s);
        records.shopItems().append(item(4, u"b_2"_s));
        records.notify();

        for (RowSignals *rows : { &businesses.rows, &covered.rows, &allVehicles.rows, &items.rows, &chat.rows })
            QCOMPARE(rows->total(), 0);
        // All three vehicles are still covered after the radius change.
        QCOMPARE(covered.model.count(), 3);
    }

    void coveredVehiclesFollowTheRadiusAndTheCity()
    {
        KivoState state(fakes.platform());
        StateRecords records(state);
        records.vehicles() = {
            vehicle(1, centreLat, centreLng), vehicle(2, centreLat + 0.1, centreLng), // about 11 km north
            vehicle(3, 13.3633, 103.8564), // Siem Reap
        };
        Watched<VehicleListModel> covered(state);
        covered.model.setCoveredOnly(true);
        Watched<VehicleListModel> all(state);
        // The default radius of 10 covers only v_1; v_2, about 11 km away, falls outside.
        QCOMPARE(rowIds<ListedVehicle>(covered.model), QStringList({ u"v_1"_s }));
        QCOMPARE(all.model.count(), 3);
        all.rows.clear();

        covered.rows.clear();
        // At 12 km v_2 joins as one insert at row 1, after v_1.
        state.setRadius(12);
        QCOMPARE(rowIds<ListedVehicle>(covered.model), QStringList({ u"v_1"_s, u"v_2"_s }));
        QCOMPARE(RowSignals::span(covered.rows.inserted), qMakePair(1, 1));
        QCOMPARE(covered.rows.total(), 1);

        state.deliverToCity(u"siem_reap"_s);
        // Coverage is now measured from Siem Reap, which leaves only v_3.
        QCOMPARE(rowIds<ListedVehicle>(covered.model), QStringList({ u"v_3"_s }));
        state.setRadius(101);
        // The top radius, 101, gives all three vehicles, Phnom Penh's included.
        QCOMPARE(rowIds<ListedVehicle>(covered.model), QStringList({ u"v_1"_s, u"v_2"_s, u"v_3"_s }));
        // The unfiltered model reported nothing through all these radius and city changes.
        QCOMPARE(all.rows.total(), 0);

        // Turning the filter off shows every vehicle, however far.
        state.setRadius(1);
        covered.model.setCoveredOnly(false);
        // The radius is 1 at this point, yet all three rows show once the filter is off.
        QCOMPARE(covered.model.count(), 3);
        state.signOut();
        QCOMPARE(covered.model.count(), 0);
        QCOMPARE(all.model.count(), 0);
    }

    void shopItemsAreTheLiveItemsOfOneBusiness()
    {
        KivoState state(fakes.platform());
        StateRecords records(state);
        records.shopItems() = { item(1, u"b_1"_s), item(2, u"b_2"_s), item(3, u"b_1"_s), item(4, u"b_1"_s) };
        Watched<ShopItemListModel> items(state);
        // With no business id set, the model shows no rows.
        QCOMPARE(items.model.count(), 0);
        items.model.setBusinessId(u"b_1"_s);
        QCOMPARE(rowIds<ShopItem>(items.model), QStringList({ u"item_1"_s, u"item_3"_s, u"item_4"_s }));

        // A take-down replaces the item by its copy in the state; the copy is not live, so its row goes.
        items.rows.clear();
        records.shopItems()[2] = records.shopItems().at(2).takeDown();
        records.notify();
        QCOMPARE(rowIds<ShopItem>(items.model), QStringList({ u"item_1"_s, u"item_4"_s }));
        // item_3 was row 1 of the filtered model, though it is index 2 in the state's list.
        QCOMPARE(RowSignals::span(items.rows.removed), qMakePair(1, 1));
        QCOMPARE(items.rows.total(), 1);

        items.model.setBusinessId(u"b_2"_s);
        // Switching the business id refilters to the other business's items.
        QCOMPARE(rowIds<ShopItem>(items.model), QStringList({ u"item_2"_s }));
        state.signOut();
        QCOMPARE(items.model.count(), 0);
    }

    void chatMessagesAreKnownByTheirPlace()
    {
        KivoState state(fakes.platform());
        StateRecords records(state);
        Watched<ChatThreadModel> chat(state);
        chat.model.setThreadKey(u"pork_rice"_s);
        // The same text twice at the same minute is two messages.
        records.messages()
            = { message(u"pork_rice"_s, u"hello"_s), message(u"b_1"_s, u"hi"_s), message(u"pork_rice"_s, u"hello"_s) };
        records.notify();
        QCOMPARE(chat.model.count(), 2);
        // Only the two pork_rice messages become rows 0 and 1, even though they match in thread,
        // text and time; b_1's message is filtered out.
        QCOMPARE(RowSignals::span(chat.rows.inserted), qMakePair(0, 1));

        chat.rows.clear();
        state.sendMessage(false, u"pork_rice"_s, u"one more"_s);
        // The sent message is appended as row 2.
        QCOMPARE(RowSignals::span(chat.rows.inserted), qMakePair(2, 2));
        QCOMPARE(chat.rows.total(), 1);
        QCOMPARE(chat.model.data(chat.model.index(2), StateListModel::RecordRole).value<ChatMessage>().text(),
            u"one more"_s);

        chat.model.setThreadKey(u"b_1"_s);
        QCOMPARE(chat.model.count(), 1);
        state.signOut();
        QCOMPARE(chat.model.count(), 0);
    }

    // What a view makes of it: the desk keeps the cards it has and makes one for the new business only.
    void theDeskKeepsItsBusinessCards()
    {
        ScreenHarness screen;
        StateRecords records(screen.state());
        records.businesses() = { business(1, u"Sokha Pharmacy"_s) };
        records.notify();
        screen.push(u"food/HomeScreen.qml"_s);
        // The QPointer turns null if the card is destroyed, which the check after the update would
        // catch.
        QPointer<QQuickItem> first = screen.find(u"business_b_1"_s);
        QVERIFY(first && first->isVisible());
        QVERIFY(!screen.find(u"no_businesses"_s)->isVisible());
        QQuickItem *addItem = screen.find(u"add_item_b_1"_s);
        // Focus is placed on a control inside the card, to test whether it survives the update.
        addItem->forceActiveFocus(Qt::TabFocusReason);

        screen.state().setNote(u"x"_s);
        screen.state().setRadius(30);
        records.businesses().append(business(2, u"Dara Books"_s));
        // Unrelated state changes and a new business arrive together, before a single settle.
        records.notify();
        screen.settle();
        QVERIFY(first);
        // The same object is found again, so the card was kept rather than rebuilt.
        QCOMPARE(screen.find(u"business_b_1"_s), first.data());
        // Focus survives, which a rebuilt card would lose.
        QVERIFY(addItem->hasActiveFocus());
        QVERIFY(screen.find(u"business_b_2"_s)->isVisible());

        screen.state().signOut();
        screen.settle();
        // After sign-out the list is empty, and the empty-state item shows.
        QVERIFY(screen.find(u"no_businesses"_s)->isVisible());
    }
};

QTEST_MAIN(TestStateLists)
#include "tst_statelists.moc"
