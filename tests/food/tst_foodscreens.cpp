/*
 * Drives the food screens in a real QML window through ScreenHarness. It checks the home desk's
 * load, the filtering by radius slider, city menu and search field, the kitchen menu's cart, the
 * choice of cart bar or side summary by window width, and keyboard and screen-reader access.
 * shownKitchens collects the visible kitchen tiles and sorts them by their scene position, so the
 * order on screen is what gets compared. The desk's catalogue load waits on the harness's fake
 * scheduler, so openDesk advances it by Catalog::loadDelay and settles before a test looks. The
 * window starts in Khmer, and tests call toggleLocale before comparing English text.
 */
#include "food/deskcontroller.h"
#include "itemtext.h"
#include "screenharness.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
const QStringList phnomPenh { u"nom_banh_chok"_s, u"pork_rice"_s, u"kampot_grill"_s };

// Stops at the first hidden item, which prunes its whole subtree. Items that are scrolled out of
// view but still visible are counted.
void visibleItems(QQuickItem *item, QList<QQuickItem *> &found)
{
    if (!item->isVisible())
        return;
    found.append(item);
    for (QQuickItem *child : item->childItems())
        visibleItems(child, found);
}

/// The kitchens the desk shows, top to bottom.
QStringList shownKitchens(const ScreenHarness &screen)
{
    QList<QQuickItem *> all;
    visibleItems(screen.window()->contentItem(), all);
    QList<QQuickItem *> tiles;
    const QString prefix = u"kitchen_tile_"_s;
    for (QQuickItem *item : all) {
        if (item->objectName().startsWith(prefix))
            tiles.append(item);
    }
    // Sorting by the scene y of each tile's top-left corner puts the ids in on-screen order,
    // whatever order the delegates were created in.
    std::sort(tiles.begin(), tiles.end(),
        [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
    QStringList ids;
    for (const QQuickItem *tile : tiles)
        ids.append(tile->objectName().mid(prefix.size()));
    return ids;
}

/// The home desk, pushed and loaded.
QQuickItem *openDesk(ScreenHarness &screen)
{
    QQuickItem *desk = screen.push(u"food/HomeScreen.qml"_s);
    // Without this advance the fake scheduler never fires and the desk stays Loading.
    screen.fakes().scheduler.advance(Catalog::loadDelay);
    screen.settle();
    return desk;
}

QQuickItem *openMenu(ScreenHarness &screen, const QString &kitchenId)
{
    // The kitchen is handed to the pushed screen as its kitchen property.
    return screen.push(
        u"food/RestaurantScreen.qml"_s, { { u"kitchen"_s, QVariant::fromValue(*Catalog::kitchenById(kitchenId)) } });
}

void typeSearch(ScreenHarness &screen, const QString &text)
{
    QQuickItem *field = screen.find(u"desk_search"_s);
    // The field is cleared first, so each call starts from an empty query.
    field->setProperty("text", QString());
    field->forceActiveFocus(Qt::TabFocusReason);
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, screen.window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    screen.settle();
}

} // namespace

class TestFoodScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ScreenHarness::prepareProcess(); }

    void deskLoadsThenListsThePhnomPenhKitchens()
    {
        ScreenHarness screen;
        QQuickItem *desk = screen.push(u"food/HomeScreen.qml"_s);
        QCOMPARE(desk->objectName(), u"desk_home"_s);
        // The loading pane shows before the delay, with no tiles yet.
        QVERIFY(screen.find(u"desk_loading"_s)->isVisible());
        QVERIFY(shownKitchens(screen).isEmpty());
        screen.fakes().scheduler.advance(Catalog::loadDelay);
        screen.settle();
        QVERIFY(!screen.find(u"desk_loading"_s)->isVisible());
        QCOMPARE(shownKitchens(screen), phnomPenh);
        // The default radius is 10 km, labelled in Khmer.
        QCOMPARE(textOf(screen.find(u"search_radius"_s)), u"10 គីឡូម៉ែត្រ"_s);
        QVERIFY(screen.find(u"no_businesses"_s)->isVisible());
        QCOMPARE(screen.find(u"deliver_to"_s)->property("displayText").toString(), u"ភ្នំពេញ"_s);

        screen.state().toggleLocale();
        screen.settle();
        // After the toggle, the radius label and the city menu switch to English.
        QCOMPARE(textOf(screen.find(u"search_radius"_s)), u"10 km"_s);
        QCOMPARE(screen.find(u"deliver_to"_s)->property("displayText").toString(), u"Phnom Penh"_s);
        QQuickItem *tile = screen.find(u"kitchen_tile_nom_banh_chok"_s);
        // A tile's accessible name is the kitchen's name in the current language.
        QCOMPARE(accessibleName(tile), u"Morning Nom Banh Chok"_s);
        QCOMPARE(
            textOf(tile->findChild<QQuickItem *>(u"kitchen_line"_s)), u"Toul Tom Poung · 22 min · Delivery $0.40"_s);
        QCOMPARE(textOf(tile->findChild<QQuickItem *>(u"kitchen_initial"_s)), u"M"_s);
        QCOMPARE(textOf(tile->findChild<QQuickItem *>(u"kitchen_rating"_s)), u"4.8"_s);
        QCOMPARE(
            textOf(tile->findChild<QQuickItem *>(u"reply_mark_text"_s)), u"Fast reply · 3 min · Working hours 08–21"_s);
    }

    void sliderAndCityMenuFilter()
    {
        ScreenHarness screen;
        openDesk(screen);
        QQuickItem *slider = screen.find(u"radius_slider"_s);
        QObject *label = nullptr;
        // The slider's value label is found as its QQuickToolTip child.
        for (QObject *child : slider->findChildren<QObject *>()) {
            if (child->inherits("QQuickToolTip"))
                label = child;
        }
        QVERIFY(label);
        // Pressing one pixel inside the right edge drives the slider to its maximum; the tooltip
        // shows the label while pressed, and the radius is checked after release.
        const QPoint end = slider->mapToScene(QPointF(slider->width() - 1, slider->height() / 2)).toPoint();
        QTest::mousePress(screen.window(), Qt::LeftButton, Qt::NoModifier, end);
        screen.settle();
        QVERIFY(label->property("visible").toBool());
        QCOMPARE(label->property("text").toString(), u"ទូទាំងកម្ពុជា"_s);
        QTest::mouseRelease(screen.window(), Qt::LeftButton, Qt::NoModifier, end);
        screen.settle();
        QCOMPARE(screen.state().radiusKm(), 101.0);
        QCOMPARE(textOf(screen.find(u"search_radius"_s)), u"ទូទាំងកម្ពុជា"_s);
        QCOMPARE(shownKitchens(screen).size(), 5);

        // Back to 10 km by keyboard, then the next city of the menu.
        screen.state().setRadius(11);
        slider->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(screen.window(), Qt::Key_Left);
        QCOMPARE(screen.state().radiusKm(), 10.0);
        QQuickItem *cities = screen.find(u"deliver_to"_s);
        cities->forceActiveFocus(Qt::TabFocusReason);
        // Down in the city menu moves to the next city, Siem Reap at index 1, and the list
        // follows.
        QTest::keyClick(screen.window(), Qt::Key_Down);
        screen.settle();
        QCOMPARE(screen.state().cityId(), u"siem_reap"_s);
        QCOMPARE(cities->property("displayText").toString(), u"សៀមរាប"_s);
        QCOMPARE(shownKitchens(screen), (QStringList { u"angkor_khmer"_s, u"old_market_cafe"_s }));
        screen.state().toggleLocale();
        screen.settle();
        // The selected index stays at 1 when the language changes; only the names are swapped.
        QCOMPARE(cities->property("currentIndex").toInt(), 1);
        QCOMPARE(cities->property("displayText").toString(), u"Siem Reap"_s);
    }

    // Whatever moves the slider sets the radius; a screen reader sets its value without moving the knob.
    void screenReaderSetsTheRadius()
    {
        // Any binding-loop warning fails the test, because the slider's value and the state's
        // radius must follow each other without feeding back.
        QTest::failOnWarning(QRegularExpression(u"[Bb]inding loop"_s));
        ScreenHarness screen;
        QAccessible::setActive(true);
        openDesk(screen);
        QQuickItem *slider = screen.find(u"radius_slider"_s);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(slider);
        QVERIFY(accessible && accessible->valueInterface() && accessible->actionInterface());
        QSignalSpy changed(&screen.state(), &KivoState::changed);

        accessible->valueInterface()->setCurrentValue(101.0);
        screen.settle();
        QCOMPARE(screen.state().radiusKm(), 101.0);
        // Setting the value through the accessible interface makes exactly one state change.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(textOf(screen.find(u"search_radius"_s)), u"ទូទាំងកម្ពុជា"_s);
        // The slider's accessible name is the same label as the radius text.
        QCOMPARE(accessible->text(QAccessible::Name), u"ទូទាំងកម្ពុជា"_s);
        QCOMPARE(shownKitchens(screen).size(), 5);

        accessible->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
        screen.settle();
        // The decrease action steps 1 km, from 101 to 100.
        QCOMPARE(screen.state().radiusKm(), 100.0);
        QCOMPARE(changed.count(), 2);

        // The state moving the knob is no second change.
        screen.state().setRadius(10);
        screen.settle();
        QCOMPARE(slider->property("value").toDouble(), 10.0);
        // The third change is the setRadius call itself; the knob moving in response adds none.
        QCOMPARE(changed.count(), 3);
        QCOMPARE(shownKitchens(screen), phnomPenh);
    }

    void searchFilters_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        // Same filter cases as the unit test, but the query arrives as key events into the field.
        QTest::addRow("amok nearby") << 10.0 << u"amok"_s << QStringList();
        QTest::addRow("amok anywhere") << 101.0 << u"amok"_s << QStringList { u"angkor_khmer"_s };
        QTest::addRow("COFFEE") << 101.0 << u"COFFEE"_s << QStringList { u"old_market_cafe"_s };
        QTest::addRow("beef pepper") << 101.0 << u"beef pepper"_s << QStringList();
        QTest::addRow("pepper beef") << 101.0 << u"pepper beef"_s << QStringList { u"kampot_grill"_s };
        QTest::addRow("spaces") << 10.0 << u"   "_s << phnomPenh;
        QTest::addRow("Khmer") << 101.0 << u"អាម៉ុក"_s << QStringList { u"angkor_khmer"_s };
    }

    void searchFilters()
    {
        QFETCH(double, radius);
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        ScreenHarness screen;
        openDesk(screen);
        screen.state().setRadius(radius);
        typeSearch(screen, typed);
        QCOMPARE(shownKitchens(screen), shown);
        QQuickItem *nothing = screen.find(u"desk_nothing"_s);
        QCOMPARE(nothing->isVisible(), shown.isEmpty());
        if (shown.isEmpty()) {
            // When nothing matches, the pane's Khmer title and body tell the user to raise the
            // kilometres.
            QCOMPARE(nothing->property("title").toString(), u"រកមិនឃើញ"_s);
            QCOMPARE(nothing->property("body").toString(), u"គ្មានអ្វីក្នុងរង្វង់នេះទេ។ បង្កើនចំនួនគីឡូម៉ែត្រ។"_s);
        }
    }

    void searchTakesAnyText()
    {
        ScreenHarness screen;
        openDesk(screen);
        screen.state().setRadius(101);
        QQuickItem *field = screen.find(u"desk_search"_s);
        // The property is set directly rather than typed: 10,000 characters followed by an emoji
        // must give the nothing pane.
        field->setProperty("text", QString(10000, QChar(0x1780)) + u"😀"_s);
        screen.settle();
        QVERIFY(screen.find(u"desk_nothing"_s)->isVisible());
        // Blanks on both sides are trimmed and the case is folded, so this still finds
        // angkor_khmer.
        field->setProperty("text", QString(9996, u' ') + u"AMOK"_s + QString(20, u' '));
        screen.settle();
        QCOMPARE(shownKitchens(screen), QStringList { u"angkor_khmer"_s });
    }

    void tryAgainShowsLoadingAgain()
    {
        ScreenHarness screen;
        screen.push(u"food/HomeScreen.qml"_s);
        auto *desk = screen.window()->findChild<DeskController *>(u"desk_controller"_s);
        QVERIFY(desk);
        int attempts = 0;
        // The replacement loader fails at once and counts its calls; the retry below is its only
        // use.
        desk->setLoader([&attempts](QObject *, auto, auto failed) {
            ++attempts;
            failed();
        });
        desk->retry();
        screen.settle();
        QQuickItem *failedPane = screen.find(u"desk_failed"_s);
        QVERIFY(failedPane->isVisible());
        QCOMPARE(failedPane->property("title").toString(), u"មិនអាចផ្ទុកភោជនីយដ្ឋានបានទេ។"_s);
        QVERIFY(!screen.find(u"desk_nothing"_s)->isVisible());

        QQuickItem *tryAgain = nullptr;
        for (QQuickItem *item : failedPane->findChildren<QQuickItem *>()) {
            if (textOf(item) == u"ព្យាយាមម្ដងទៀត"_s && item->isVisible())
                tryAgain = item;
        }
        QVERIFY(tryAgain);
        // An empty loader makes the next load wait on the scheduler again, as the advance below
        // shows.
        desk->setLoader({});
        screen.click(tryAgain);
        // attempts is still 1, so the Try again click did not use the failing loader.
        QCOMPARE(attempts, 1);
        QVERIFY(screen.find(u"desk_loading"_s)->isVisible());
        // The failed pane hides as soon as loading starts again.
        QVERIFY(!failedPane->isVisible());
        screen.fakes().scheduler.advance(Catalog::loadDelay);
        screen.settle();
        QCOMPARE(shownKitchens(screen), phnomPenh);
    }

    void tileOpensTheKitchenMenu()
    {
        ScreenHarness screen;
        openDesk(screen);
        screen.state().toggleLocale();
        QQuickItem *tile = screen.find(u"kitchen_tile_pork_rice"_s);
        // The chat button is the tile's own: pressing it opens the chat, not the menu.
        screen.click(screen.find(u"kitchen_chat_pork_rice"_s));
        QVERIFY(screen.waitForStack());
        QCOMPARE(screen.find(u"root_stack"_s)->property("currentItem").value<QQuickItem *>()->objectName(),
            u"chat_screen"_s);
        screen.click(screen.find(u"back_button"_s));
        QVERIFY(screen.waitForStack());
        // Back on the desk, the stack holds the gate and the desk.
        QCOMPARE(screen.find(u"root_stack"_s)->property("depth").toInt(), 2);

        screen.click(tile);
        // The tile's push is checked only once the stack's transition is no longer busy.
        QVERIFY(QTest::qWaitFor([&] { return !screen.find(u"root_stack"_s)->property("busy").toBool(); }));
        screen.settle();
        QQuickItem *menu = screen.find(u"root_stack"_s)->property("currentItem").value<QQuickItem *>();
        QCOMPARE(menu->objectName(), u"restaurant_screen"_s);
        QCOMPARE(menu->property("kitchenName").toString(), u"Chamkarmon pork rice"_s);
        QCOMPARE(textOf(screen.find(u"menu_line"_s)), u"Chamkarmon · 18 min · Delivery $0.35"_s);
        QCOMPARE(textOf(screen.find(u"reply_mark_text"_s)), u"Slow reply · 15 min · Working hours 08–21"_s);
    }

    void cartAcrossTwoKitchens()
    {
        // At 480 wide the menu uses the bottom cart bar, not the side summary.
        ScreenHarness screen(480, 720);
        screen.state().toggleLocale();
        openMenu(screen, u"pork_rice"_s);
        QVERIFY(!screen.find(u"cart_bar"_s)->isVisible());
        screen.click(screen.find(u"add_bai_sach"_s));
        QCOMPARE(textOf(screen.find(u"count_bai_sach"_s)), u"1"_s);
        // Once a dish is in the cart, its add button is replaced by count, less and more controls.
        QVERIFY(!screen.find(u"add_bai_sach"_s)->isVisible());
        QCOMPARE(textOf(screen.find(u"cart_bar_text"_s)), u"1 items · $2.73"_s);
        screen.click(screen.find(u"more_bai_sach"_s));
        screen.click(screen.find(u"add_pork_soup"_s));
        QCOMPARE(textOf(screen.find(u"count_bai_sach"_s)), u"2"_s);
        // Two bai_sach and one pork_soup give 3 items.
        QCOMPARE(screen.state().itemCount(), 3);

        // Kitchen B's menu knows nothing of A's cart; its first dish starts a new one.
        openMenu(screen, u"kampot_grill"_s);
        QVERIFY(!screen.find(u"cart_bar"_s)->isVisible());
        QVERIFY(screen.find(u"add_beef_pepper"_s)->isVisible());
        QVERIFY(screen.find(u"add_crab"_s)->isVisible());
        screen.click(screen.find(u"add_crab"_s));
        // A's three items are gone; the crab alone is the new cart.
        QCOMPARE(screen.state().itemCount(), 1);
        QCOMPARE(screen.state().countOf(u"crab"_s), 1);
        QCOMPARE(screen.state().countOf(u"bai_sach"_s), 0);
        QVERIFY(screen.find(u"cart_bar"_s)->isVisible());

        screen.click(screen.find(u"less_crab"_s));
        QVERIFY(screen.find(u"add_crab"_s)->isVisible());
        // Removing the last crab brings back the add button and hides the bar.
        QVERIFY(!screen.find(u"cart_bar"_s)->isVisible());
    }

    void barOrSummaryByWidth()
    {
        ScreenHarness screen(839, 720);
        screen.state().toggleLocale();
        openMenu(screen, u"nom_banh_chok"_s);
        screen.click(screen.find(u"add_nbc_khmer"_s));
        screen.click(screen.find(u"more_nbc_khmer"_s));
        screen.click(screen.find(u"add_orange"_s));
        QVERIFY(screen.find(u"cart_bar"_s)->isVisible());
        QVERIFY(!screen.find(u"checkout_summary"_s)->isVisible());
        QCOMPARE(textOf(screen.find(u"cart_bar_text"_s)), u"3 items · $6.72"_s);

        screen.resize(840, 720);
        // At exactly 840 wide the side summary replaces the bar, and the cart is unchanged.
        QVERIFY(!screen.find(u"cart_bar"_s)->isVisible());
        QQuickItem *summary = screen.find(u"checkout_summary"_s);
        QVERIFY(summary->isVisible());
        QCOMPARE(screen.state().itemCount(), 3);
        QCOMPARE(textOf(screen.find(u"summary_food"_s)), u"Food  $6.00"_s);
        QCOMPARE(textOf(screen.find(u"summary_delivery"_s)), u"Delivery  $0.40"_s);
        QCOMPARE(textOf(screen.find(u"summary_fee"_s)), u"Service fee  $0.32"_s);
        // The rows add up: 6.00 + 0.40 + 0.32 = 6.72, and 6.72 × 4100 = 27552 riel.
        QCOMPARE(textOf(screen.find(u"summary_total"_s)), u"Total  $6.72 · ៛27552"_s);
        // Two fifths of the width, less the card's margins.
        QCOMPARE(summary->width(), 840.0 * 2 / 5 - 32);
        QVERIFY(screen.find(u"summary_order"_s)->isVisible());
    }

    void orderOpensThePayScreen_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("order");
        // The order control depends on the width: the bar at 839, the summary's order button at
        // 840.
        QTest::addRow("bar") << 839 << u"cart_bar"_s;
        QTest::addRow("summary") << 840 << u"summary_order"_s;
    }

    void orderOpensThePayScreen()
    {
        QFETCH(int, width);
        QFETCH(QString, order);
        ScreenHarness screen(width, 720);
        openMenu(screen, u"pork_rice"_s);
        screen.click(screen.find(u"add_bai_sach"_s));
        screen.click(screen.find(order));
        QVERIFY(screen.waitForStack());
        QQuickItem *pay = screen.find(u"pay_screen"_s);
        QVERIFY(pay);
        QVERIFY(pay->isVisible());
        QCOMPARE(screen.state().itemCount(), 1); // the cart goes along unchanged
    }

    void deskKeyboardOrderAndNames()
    {
        ScreenHarness screen;
        QAccessible::setActive(true);
        openDesk(screen);
        screen.state().toggleLocale();
        screen.settle();
        screen.find(u"language_button"_s)->forceActiveFocus(Qt::TabFocusReason);
        QStringList visited;
        QStringList unnamed;
        // The loop ends when focus comes back to the first item, so visited holds exactly one full
        // Tab cycle; the cap of 30 keeps a broken cycle from looping forever. Every stop must also
        // have an accessible name.
        for (int i = 0; i < 30; ++i) {
            QQuickItem *focused = screen.window()->activeFocusItem();
            QVERIFY(focused);
            if (!visited.isEmpty() && focused->objectName() == visited.first())
                break;
            visited.append(focused->objectName());
            if (accessibleName(focused).isEmpty())
                unnamed.append(focused->objectName());
            QTest::keyClick(screen.window(), Qt::Key_Tab);
            screen.settle();
        }
        // Each kitchen's chat button comes straight after its own tile in the Tab order.
        const QStringList expected { u"language_button"_s, u"account_button"_s, u"open_business"_s, u"list_vehicle"_s,
            u"deliver_to"_s, u"radius_slider"_s, u"desk_search"_s, u"service_food"_s, u"service_rides"_s,
            u"service_rent"_s, u"service_send"_s, u"kitchen_tile_nom_banh_chok"_s, u"kitchen_chat_nom_banh_chok"_s,
            u"kitchen_tile_pork_rice"_s, u"kitchen_chat_pork_rice"_s, u"kitchen_tile_kampot_grill"_s,
            u"kitchen_chat_kampot_grill"_s };
        QCOMPARE(visited, expected);
        QCOMPARE(unnamed, QStringList());
        QCOMPARE(accessibleName(screen.find(u"desk_search"_s)), u"Search dishes or kitchens"_s);
        QCOMPARE(accessibleName(screen.find(u"account_button"_s)), u"Account"_s);

        // The last tile was tabbed to below the fold: the desk scrolled it into view.
        QQuickItem *last = screen.find(u"kitchen_tile_kampot_grill"_s);
        last->forceActiveFocus(Qt::TabFocusReason);
        screen.settle();
        const QRectF onScreen = last->mapRectToScene(QRectF(0, 0, last->width(), last->height()));
        QVERIFY(onScreen.bottom() <= screen.window()->height());

        // Return on the focused tile opens its menu, as a click does.
        QTest::keyClick(screen.window(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !screen.find(u"root_stack"_s)->property("busy").toBool(); }));
        screen.settle();
        QCOMPARE(screen.find(u"root_stack"_s)->property("currentItem").value<QQuickItem *>()->objectName(),
            u"restaurant_screen"_s);
    }

    void buttonsAreNamedForWhatTheyActOn_data()
    {
        QTest::addColumn<bool>("khmer");
        QTest::addColumn<QString>("add");
        QTest::addColumn<QString>("less");
        QTest::addColumn<QString>("more");
        QTest::addColumn<QString>("chat");
        QTest::addRow("English") << false << u"Add Nom banh chok, Khmer curry"_s
                                 << u"One less Nom banh chok, Khmer curry"_s << u"One more Nom banh chok, Khmer curry"_s
                                 << u"Chat Morning Nom Banh Chok"_s;
        QTest::addRow("Khmer") << true << u"បន្ថែម នំបញ្ចុកសម្លរខ្មែរ"_s << u"ដកចេញមួយ នំបញ្ចុកសម្លរខ្មែរ"_s
                               << u"បន្ថែមមួយទៀត នំបញ្ចុកសម្លរខ្មែរ"_s << u"ជជែក នំបញ្ចុកព្រឹក"_s;
    }

    void buttonsAreNamedForWhatTheyActOn()
    {
        QFETCH(bool, khmer);
        ScreenHarness screen;
        QAccessible::setActive(true);
        // The window starts in Khmer, so only the English row toggles the locale.
        if (!khmer)
            screen.state().toggleLocale();
        openDesk(screen);
        QTEST(accessibleName(screen.find(u"kitchen_chat_nom_banh_chok"_s)), "chat");

        openMenu(screen, u"nom_banh_chok"_s);
        QQuickItem *add = screen.find(u"add_nbc_khmer"_s);
        QTEST(accessibleName(add), "add");
        // A screen reader's press adds the dish, as a click does.
        QAccessible::queryAccessibleInterface(add)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        screen.settle();
        QCOMPARE(screen.state().countOf(u"nbc_khmer"_s), 1);
        QTEST(accessibleName(screen.find(u"less_nbc_khmer"_s)), "less");
        QTEST(accessibleName(screen.find(u"more_nbc_khmer"_s)), "more");
    }

    void tabScrollsTheServiceRowOfANarrowWindow()
    {
        // At 360 wide the service row is wider than the window and scrolls sideways.
        ScreenHarness screen(360, 720);
        openDesk(screen);
        QQuickItem *row = screen.find(u"service_row"_s);
        QQuickItem *send = screen.find(u"service_send"_s);
        QVERIFY(row->property("contentWidth").toDouble() > row->width());
        screen.find(u"service_rent"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(screen.window(), Qt::Key_Tab);
        screen.settle();
        QCOMPARE(screen.window()->activeFocusItem(), send);
        const QRectF inRow = send->mapRectToItem(row, QRectF(0, 0, send->width(), send->height()));
        // Tabbing to the last service scrolled the row until the button lies fully inside it.
        QVERIFY(inRow.left() >= 0);
        QVERIFY(inRow.right() <= row->width());
    }

    void menuKeyboard()
    {
        // At 1024 wide the menu shows the side summary, so Tab after the last dish reaches
        // summary_order.
        ScreenHarness screen(1024, 720);
        QAccessible::setActive(true);
        openMenu(screen, u"pork_rice"_s);
        screen.find(u"back_button"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(screen.window(), Qt::Key_Tab);
        QCOMPARE(screen.window()->activeFocusItem()->objectName(), u"menu_chat"_s);
        QTest::keyClick(screen.window(), Qt::Key_Tab);
        QCOMPARE(screen.window()->activeFocusItem()->objectName(), u"add_bai_sach"_s);
        // Space on the focused add button adds the dish.
        QTest::keyClick(screen.window(), Qt::Key_Space);
        screen.settle();
        QCOMPARE(screen.state().countOf(u"bai_sach"_s), 1);
        // Once added, the less button is named for the dish in Khmer.
        QCOMPARE(accessibleName(screen.find(u"less_bai_sach"_s)), u"ដកចេញមួយ បាយសាច់ជ្រូក"_s);
        screen.find(u"more_bai_sach"_s)->forceActiveFocus(Qt::TabFocusReason);
        // Return on the more button adds a second portion.
        QTest::keyClick(screen.window(), Qt::Key_Return);
        QCOMPARE(screen.state().countOf(u"bai_sach"_s), 2);
        QTest::keyClick(screen.window(), Qt::Key_Tab);
        // Tab moves from the first dish's controls to the next dish's add button.
        QCOMPARE(screen.window()->activeFocusItem()->objectName(), u"add_pork_soup"_s);
        QTest::keyClick(screen.window(), Qt::Key_Tab);
        QCOMPARE(screen.window()->activeFocusItem()->objectName(), u"summary_order"_s);
    }
};

QTEST_MAIN(TestFoodScreens)
#include "tst_foodscreens.moc"
