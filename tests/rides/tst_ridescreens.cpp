/*
 * Interface tests for the ride, rental and send booking screens and the vehicle listing screen,
 * run through ScreenHarness with accessibility switched on. Each test builds a fresh harness and
 * sets up KivoState, either directly or through clicks, key events and accessibility actions. It
 * then reads item text, visibility and accessible names by objectName. The helpers wrap repeated
 * steps: typing key by key into a focused field, reading one part of an offer card, reading the
 * stack depth, and auditing the accessibility tree. Vehicle listing and the pay step wait on the
 * fake scheduler, so tests advance it by 280 ms before reading their results.
 */
#include "accessibilityaudit.h"
#include "itemtext.h"
#include "payments/paycontroller.h"
#include "screenharness.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {
void pressThroughAccessibility(QQuickItem *item)
{
    // Presses the way a screen reader does, through the item's accessible press action rather than
    // a mouse event. A failed QVERIFY here returns only from this helper, with the failure
    // recorded for the calling test.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    QVERIFY(accessible && accessible->actionInterface());
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// Types as a keyboard does, one character at a time, into the field given focus.
void typeInto(ScreenHarness &screen, QQuickItem *field, const QString &text)
{
    screen.scrollIntoView(field);
    field->forceActiveFocus(Qt::TabFocusReason);
    // Each character goes to the window as text with Qt::Key_unknown, so the focused field
    // receives it as typed input, not as a key command.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, screen.window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    // Lets bindings and layout catch up before the caller reads the field.
    screen.settle();
}

QString cardText(ScreenHarness &screen, const QString &key, const QString &part)
{
    QQuickItem *card = screen.find(u"offer_"_s + key);
    // A missing card yields "(no card)", so the comparison fails readably instead of dereferencing
    // null.
    return card ? textOf(card->findChild<QQuickItem *>(part)) : u"(no card)"_s;
}

int depth(ScreenHarness &screen)
{
    // The depth of root_stack. The listing tests read it to see whether a screen closed itself.
    return screen.find(u"root_stack"_s)->property("depth").toInt();
}

QQuickItem *openBooking(ScreenHarness &screen, const QString &kind)
{
    // The kind property chooses the offers BookScreen shows: ride, rent or send.
    return screen.push(u"rides/BookScreen.qml"_s, { { u"kind"_s, kind } });
}

void checkReadable(ScreenHarness &screen)
{
    // Settles first so the audit sees the finished tree. On failure, every problem is printed, one
    // per line.
    screen.settle();
    const QStringList problems = accessibilityProblems(screen.window());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}
} // namespace

class TestRideScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once, before any harness is built.
        ScreenHarness::prepareProcess();
        // As when a screen reader is running: controls name themselves as they are made.
        QAccessible::setActive(true);
    }

    void deskOpensEachService_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("screenName");
        QTest::addColumn<QString>("title");
        QTest::addRow("Rides") << u"service_rides"_s << u"book_screen"_s << u"Rides"_s;
        QTest::addRow("Rent") << u"service_rent"_s << u"book_screen"_s << u"Rent"_s;
        QTest::addRow("Send anything") << u"service_send"_s << u"book_screen"_s << u"Send anything"_s;
        QTest::addRow("List a vehicle") << u"list_vehicle"_s << u"list_vehicle_screen"_s << u"List a vehicle"_s;
    }

    void deskOpensEachService()
    {
        QFETCH(QString, control);
        QFETCH(QString, screenName);
        QFETCH(QString, title);
        ScreenHarness screen;
        // The harness starts in Khmer. toggleLocale switches to English, so the titles compare
        // against English text.
        screen.state().toggleLocale();
        screen.push(u"food/HomeScreen.qml"_s);
        screen.click(screen.find(control));
        // Waits for the push the click started, so currentItem is the new screen.
        QVERIFY(screen.waitForStack());
        auto *top = screen.find(u"root_stack"_s)->property("currentItem").value<QQuickItem *>();
        QCOMPARE(top->objectName(), screenName);
        QCOMPARE(top->property("header").value<QQuickItem *>()->property("title").toString(), title);
    }

    void rideScreenListsTheSixOffers()
    {
        ScreenHarness screen;
        openBooking(screen, u"ride"_s);
        // The default radius shows as 10 km, in Khmer.
        QCOMPARE(textOf(screen.find(u"book_radius"_s)), u"10 គីឡូម៉ែត្រ"_s);
        QVERIFY(textOf(screen.find(u"book_body"_s)).startsWith(u"ការជិះផ្គូផ្គង"_s));
        QCOMPARE(cardText(screen, u"ride:motorcycle"_s, u"offer_title"_s), u"ម៉ូតូ"_s);
        QCOMPARE(cardText(screen, u"ride:van6"_s, u"offer_title"_s), u"ឡាន ៦ នាក់"_s);

        screen.state().toggleLocale();
        // Any radius above 100 reads as all of Cambodia, while 100 itself still shows "100 km".
        screen.state().setRadius(101);
        screen.settle();
        QCOMPARE(textOf(screen.find(u"book_radius"_s)), u"All of Cambodia"_s);
        // The riel price is the dollar price times 4100: 1.20 gives 4920, 2.50 gives 10250, 3.00
        // gives 12300. The list follows MarketConfig's order of regular vehicles.
        const QStringList prices { u"$1.20 · ៛4920"_s, u"$1.80 · ៛7380"_s, u"$0.80 · ៛3280"_s, u"$1.80 · ៛7380"_s,
            u"$2.50 · ៛10250"_s, u"$3.00 · ៛12300"_s };
        for (qsizetype i = 0; i < MarketConfig::regularVehicles().size(); ++i) {
            const VehicleOffer &offer = MarketConfig::regularVehicles().at(i);
            const QString key = u"ride:"_s + offer.id();
            QCOMPARE(cardText(screen, key, u"offer_title"_s), offer.nameEn());
            QCOMPARE(cardText(screen, key, u"offer_line"_s), u"With a driver · App price"_s);
            QCOMPARE(cardText(screen, key, u"offer_price"_s), prices.at(i));
            // With a driver is fixed on a ride: shown as text, no switch.
            QVERIFY(shown(screen.find(u"driver_fixed_"_s + key)));
            QVERIFY(!shown(screen.find(u"driver_switch_"_s + key)));
            // A ride card has no allow button until a price is proposed.
            QVERIFY(!shown(screen.find(u"allow_"_s + key)));
        }
        screen.state().setRadius(100);
        screen.settle();
        QCOMPARE(textOf(screen.find(u"book_radius"_s)), u"100 km"_s);
        checkReadable(screen);
    }

    // Propose, allow, order: the pay screen shows the allowed price, the partner is matched before it first draws,
    // and the food cart is gone. Back returns to the offers with the booking still set.
    void rideBookedWithAnAllowedPriceReachesThePayScreen()
    {
        ScreenHarness screen;
        screen.state().toggleLocale();
        // A dish in the cart lets the test check that ordering a ride empties it.
        const Kitchen &nbc = *Catalog::kitchenById(u"nom_banh_chok"_s);
        screen.state().addDish(nbc.dishes().at(0), nbc);
        openBooking(screen, u"ride"_s);
        QQuickItem *offers = screen.find(u"offer_ride:motorcycle"_s);
        QQuickItem *otherCard = screen.find(u"offer_ride:car"_s);

        typeInto(screen, screen.find(u"driver_price_ride:motorcycle"_s), u"1.5"_s);
        // Proposing shows the pending note and the allow button, but the card keeps the app price
        // of 1.20.
        screen.click(screen.find(u"propose_ride:motorcycle"_s));
        QVERIFY(shown(screen.find(u"pending_ride:motorcycle"_s)));
        QCOMPARE(textOf(screen.find(u"pending_ride:motorcycle"_s)),
            u"The rider has not allowed this price yet. The app price still applies."_s);
        QVERIFY(shown(screen.find(u"allow_ride:motorcycle"_s)));
        QCOMPARE(cardText(screen, u"ride:motorcycle"_s, u"offer_price"_s), u"$1.20 · ៛4920"_s);
        QVERIFY(!shown(screen.find(u"pending_ride:car"_s)));
        // The field keeps what was typed.
        QCOMPARE(textOf(screen.find(u"driver_price_ride:motorcycle"_s)), u"1.5"_s);

        screen.click(screen.find(u"allow_ride:motorcycle"_s));
        QVERIFY(!shown(screen.find(u"pending_ride:motorcycle"_s)));
        QVERIFY(!shown(screen.find(u"allow_ride:motorcycle"_s)));
        // Once allowed, the card shows the proposal: 1.50 × 4100 = 6150.
        QCOMPARE(cardText(screen, u"ride:motorcycle"_s, u"offer_price"_s), u"$1.50 · ៛6150"_s);
        // The cards are the same items: a proposal changes what they show, it makes none anew.
        QCOMPARE(screen.find(u"offer_ride:motorcycle"_s), offers);
        QCOMPARE(screen.find(u"offer_ride:car"_s), otherCard);

        QSignalSpy changed(&screen.state(), &KivoState::changed);
        screen.click(screen.find(u"order_ride:motorcycle"_s));
        QVERIFY(screen.waitForStack());
        // setBooking's one notification; matching the partner adds none.
        QCOMPARE(changed.count(), 1);
        // Ordering the ride clears the food cart.
        QCOMPARE(screen.state().itemCount(), 0);
        const Booking booking = *screen.state().booking();
        QCOMPARE(booking.kind(), BookKind::ride);
        QCOMPARE(booking.title(), u"Motorcycle"_s);
        QCOMPARE(booking.amountUsd(), 1.5);
        QCOMPARE(booking.detail(), u"motorcycle"_s);
        QCOMPARE(screen.state().ridePartner()->id(), u"p_moto"_s);
        QVERIFY(screen.window()->findChild<PayController *>());
        QCOMPARE(textOf(screen.find(u"details_booking"_s)), u"Motorcycle"_s);
        // The total is the allowed 1.50 plus the 0.08 fee, 1.58, and 1.58 × 4100 = 6478.
        QCOMPARE(textOf(screen.find(u"details_total"_s)), u"$1.58 · ៛6478"_s);
        QCOMPARE(textOf(screen.find(u"details_fee"_s)), u"Service fee  $0.08"_s);
        // No food line, since the cart is empty.
        QVERIFY(!shown(screen.find(u"details_food"_s)));

        screen.click(screen.find(u"back_button"_s));
        QVERIFY(screen.waitForStack());
        QCOMPARE(screen.find(u"root_stack"_s)->property("currentItem").value<QQuickItem *>()->objectName(),
            u"book_screen"_s);
        // Going back keeps both the booking and the allowed price on the card.
        QCOMPARE(screen.state().booking()->amountUsd(), 1.5);
        QCOMPARE(cardText(screen, u"ride:motorcycle"_s, u"offer_price"_s), u"$1.50 · ៛6150"_s);
    }

    // Every step by keyboard and through the accessibility interface, with the rows named for their vehicle.
    void keyboardAndScreenReaderCanBookARide()
    {
        ScreenHarness screen;
        openBooking(screen, u"ride"_s);
        // Accessible names join the action to the vehicle name, in the current language.
        QCOMPARE(accessibleName(screen.find(u"order_ride:tuktuk"_s)), u"បញ្ជាទិញ ទូកទូក"_s);
        QCOMPARE(accessibleName(screen.find(u"propose_ride:tuktuk"_s)), u"ស្នើ សម្រាប់ ទូកទូក"_s);
        screen.state().toggleLocale();
        screen.settle();
        QCOMPARE(accessibleName(screen.find(u"order_ride:tuktuk"_s)), u"Order Tuktuk"_s);
        QCOMPARE(accessibleName(screen.find(u"propose_ride:tuktuk"_s)), u"Propose for Tuktuk"_s);
        QCOMPARE(accessibleName(screen.find(u"driver_price_ride:tuktuk"_s)), u"Driver price for Tuktuk"_s);

        // Enter in the field proposes; the screen reader's press allows and orders.
        typeInto(screen, screen.find(u"driver_price_ride:tuktuk"_s), u" 2.25 "_s);
        QTest::keyClick(screen.window(), Qt::Key_Return);
        screen.settle();
        QVERIFY(shown(screen.find(u"allow_ride:tuktuk"_s)));
        QCOMPARE(accessibleName(screen.find(u"allow_ride:tuktuk"_s)), u"Allow this price for Tuktuk"_s);
        checkReadable(screen);
        pressThroughAccessibility(screen.find(u"allow_ride:tuktuk"_s));
        screen.settle();
        // The accessible press on the allow button marks the proposal allowed.
        QVERIFY(screen.state().fareAsk()->allowed());
        QQuickItem *order = screen.find(u"order_ride:tuktuk"_s);
        order->forceActiveFocus(Qt::TabFocusReason);
        // Return on the focused order button orders, just as a click does.
        QTest::keyClick(screen.window(), Qt::Key_Return);
        QVERIFY(screen.waitForStack());
        QCOMPARE(screen.state().booking()->amountUsd(), 2.25);
        // The partner is already matched once the pay screen is up.
        QCOMPARE(screen.state().ridePartner()->id(), u"p_tuktuk"_s);
    }

    // Text that does not read as a finite number proposes nothing; the card stays as it was.
    void badDriverPricesDoNothing()
    {
        ScreenHarness screen;
        openBooking(screen, u"ride"_s);
        // Starts from an allowed 3.00 on the car, so a bad entry that changed anything would show
        // on the card.
        screen.state().proposeFare(u"ride:car"_s, 2.5, 3);
        screen.state().allowFare();
        QSignalSpy changed(&screen.state(), &KivoState::changed);
        QQuickItem *field = screen.find(u"driver_price_ride:car"_s);
        // 1e400 and ten thousand sevens overflow a double, NaN and inf are not finite, and "2,50"
        // uses a comma as the decimal separator. None of them emits changed.
        for (const QString &typed : { u"1e400"_s, u"NaN"_s, u"inf"_s, u"2,50"_s, QString(10000, u'7') }) {
            field->setProperty("text", typed);
            screen.click(screen.find(u"propose_ride:car"_s));
        }
        QCOMPARE(changed.count(), 0);
        QCOMPARE(cardText(screen, u"ride:car"_s, u"offer_price"_s), u"$3.00 · ៛12300"_s);
        // "-0" reads as a number: it drops the allowed price.
        field->setProperty("text", u"-0"_s);
        screen.click(screen.find(u"propose_ride:car"_s));
        // After "-0" no fare ask remains, and the card is back at the 2.50 app price.
        QVERIFY(!screen.state().fareAsk());
        QCOMPARE(cardText(screen, u"ride:car"_s, u"offer_price"_s), u"$2.50 · ៛10250"_s);
    }

    void sendCardBooksNinetyCents()
    {
        ScreenHarness screen;
        screen.state().toggleLocale();
        openBooking(screen, u"send"_s);
        QCOMPARE(cardText(screen, u"send"_s, u"offer_title"_s), u"Send now"_s);
        QCOMPARE(cardText(screen, u"send"_s, u"offer_line"_s), u"No category bans except the law."_s);
        // 0.90 × 4100 = 3690.
        QCOMPARE(cardText(screen, u"send"_s, u"offer_price"_s), u"$0.90 · ៛3690"_s);
        // Send cards have no driver price field, no fixed-driver text and no switch.
        QVERIFY(!shown(screen.find(u"driver_price_send"_s)));
        QVERIFY(!shown(screen.find(u"driver_fixed_send"_s)));
        QVERIFY(!shown(screen.find(u"driver_switch_send"_s)));
        // An allowed price elsewhere has nothing to do with sending.
        screen.state().proposeFare(u"ride:car"_s, 2.5, 3);
        screen.state().allowFare();
        checkReadable(screen);
        screen.click(screen.find(u"order_send"_s));
        QVERIFY(screen.waitForStack());
        const Booking booking = *screen.state().booking();
        QCOMPARE(booking.kind(), BookKind::send);
        QCOMPARE(booking.title(), u"Send anything"_s);
        QCOMPARE(booking.amountUsd(), 0.9);
        // Send bookings have an empty detail and never get a ride partner.
        QVERIFY(booking.detail().isEmpty());
        QVERIFY(!screen.state().ridePartner());
    }

    void rentalBoardTabsAndPrices()
    {
        ScreenHarness screen;
        screen.state().toggleLocale();
        openBooking(screen, u"rent"_s);
        QVERIFY(shown(screen.find(u"trade_board"_s)));
        QCOMPARE(textOf(screen.find(u"board_heading"_s)), u"Regular vehicles"_s);
        // 28 × 4100 = 114800, and 5.80 × 4100 = 23780.
        QCOMPARE(cardText(screen, u"rent:car"_s, u"offer_price"_s), u"$28.00 · ៛114800"_s);
        QCOMPARE(cardText(screen, u"rent:remorque"_s, u"offer_price"_s), u"$5.80 · ៛23780"_s);
        // Rental cards show the driver switch that ride cards hide.
        QVERIFY(shown(screen.find(u"driver_switch_rent:car"_s)));
        // With no listed vehicles, the my_vehicles section stays hidden.
        QVERIFY(!shown(screen.find(u"my_vehicles"_s)));

        // Allows 25 for renting the car, to be checked again on the rent tab later.
        screen.state().proposeFare(u"rent:car"_s, 28, 25);
        screen.state().allowFare();
        QQuickItem *carCard = screen.find(u"offer_rent:car"_s);
        screen.click(screen.find(u"tab_sale"_s));
        QCOMPARE(textOf(screen.find(u"board_heading"_s)), u"For sale"_s);
        // The same cards, now for sale: the price allowed for renting the car does not apply to buying it.
        QCOMPARE(screen.find(u"offer_sale:car"_s), carCard);
        // 12000 × 4100 = 49200000.
        QCOMPARE(cardText(screen, u"sale:car"_s, u"offer_price"_s), u"$12000.00 · ៛49200000"_s);
        QCOMPARE(cardText(screen, u"sale:van6"_s, u"offer_price"_s), u"$1200.00 · ៛4920000"_s);
        QVERIFY(screen.find(u"tab_sale"_s)->property("selected").toBool());

        // Self-drive, then order from the sale tab: a rental booking at the sale price.
        QQuickItem *driver = screen.find(u"driver_switch_sale:car"_s);
        // A click turns the switch to self-drive, and the card line and accessible name follow.
        screen.click(driver);
        QCOMPARE(cardText(screen, u"sale:car"_s, u"offer_line"_s), u"Self-drive · App price"_s);
        QCOMPARE(accessibleName(driver), u"Self-drive for Car"_s);
        // A screen reader's press turns it once, like a click.
        pressThroughAccessibility(driver);
        screen.settle();
        QCOMPARE(cardText(screen, u"sale:car"_s, u"offer_line"_s), u"With a driver · App price"_s);
        // The second press turns it back to self-drive before the order.
        pressThroughAccessibility(driver);
        screen.settle();
        screen.click(screen.find(u"order_sale:car"_s));
        QVERIFY(screen.waitForStack());
        const Booking booking = *screen.state().booking();
        QCOMPARE(booking.kind(), BookKind::rent);
        QCOMPARE(booking.title(), u"Car"_s);
        // Ordering from the sale tab still makes a rent booking, but at the sale price of 12000.
        QCOMPARE(booking.amountUsd(), 12000.0);
        QVERIFY(booking.detail().isEmpty());
        screen.click(screen.find(u"back_button"_s));
        QVERIFY(screen.waitForStack());
        screen.click(screen.find(u"tab_rent"_s));
        // Back on the rent tab, the allowed 25 applies again: 25 × 4100 = 102500.
        QCOMPARE(cardText(screen, u"rent:car"_s, u"offer_price"_s), u"$25.00 · ៛102500"_s);
    }

    // A listed vehicle joins the board as a card of its own, follows the radius and the city, and is priced by kind.
    void listedVehiclesFollowTheRadius()
    {
        ScreenHarness screen;
        screen.state().toggleLocale();
        // The listing completes once the fake scheduler advances 280 ms, and the first vehicle
        // gets id v_1.
        screen.state().listVehicle(u"Car"_s, QString(), true, false);
        screen.fakes().scheduler.advance(280ms);
        openBooking(screen, u"rent"_s);
        QVERIFY(shown(screen.find(u"my_vehicles"_s)));
        QCOMPARE(cardText(screen, u"rent:listed:v_1"_s, u"offer_title"_s), u"Car"_s);
        QCOMPARE(cardText(screen, u"rent:listed:v_1"_s, u"offer_price"_s), u"$28.00 · ៛114800"_s);
        // withDriver false shows as self-drive. A listed car is priced like a regular car, at 28.
        QCOMPARE(cardText(screen, u"rent:listed:v_1"_s, u"offer_line"_s), u"Self-drive · App price"_s);
        QQuickItem *carCard = screen.find(u"offer_rent:listed:v_1"_s);

        // One more vehicle makes one more card; the first stays the same item.
        screen.state().listVehicle(u"boat"_s, QString(), true, true);
        screen.fakes().scheduler.advance(280ms);
        screen.settle();
        // Adding a second card leaves the first card's item in place.
        QCOMPARE(screen.find(u"offer_rent:listed:v_1"_s), carCard);
        // A listed boat rents at 6.00 (24600 riel) and sells at 100.00.
        QCOMPARE(cardText(screen, u"rent:listed:v_2"_s, u"offer_price"_s), u"$6.00 · ៛24600"_s);
        screen.click(screen.find(u"tab_sale"_s));
        QCOMPARE(cardText(screen, u"sale:listed:v_2"_s, u"offer_price"_s), u"$100.00 · ៛410000"_s);
        checkReadable(screen);

        // Delivering to another city hides the listed vehicles, and widening the radius past 100
        // brings them back.
        screen.state().deliverToCity(u"siem_reap"_s);
        screen.settle();
        QVERIFY(!shown(screen.find(u"my_vehicles"_s)));
        QVERIFY(!shown(screen.find(u"offer_sale:listed:v_1"_s)));
        screen.state().setRadius(101);
        screen.settle();
        QVERIFY(shown(screen.find(u"my_vehicles"_s)));
        QVERIFY(shown(screen.find(u"offer_sale:listed:v_1"_s)));
        screen.click(screen.find(u"order_sale:listed:v_2"_s));
        QVERIFY(screen.waitForStack());
        QCOMPARE(screen.state().booking()->title(), u"boat"_s);
        QCOMPARE(screen.state().booking()->amountUsd(), 100.0);
    }

    // Kinds as owners may type them: nothing is cut off the card, and the price falls back to the default.
    void oddVehicleKindsStayOnTheirCard()
    {
        // A 480-pixel-wide window, the bound the title and pay lines must stay within.
        ScreenHarness screen(480, 720);
        // A 5000-character Khmer kind, emoji mixed with spaces, and a Khmer kind the rules do not
        // name.
        for (const QString &kind : { QString(5000, u'ក'), u"🛺🛺🛺 tuk tuk"_s, u"ឡានដឹកទំនិញ"_s }) {
            screen.state().listVehicle(kind, QString(), true, true);
            screen.fakes().scheduler.advance(280ms);
        }
        openBooking(screen, u"rent"_s);
        for (const QString &id : { u"v_1"_s, u"v_2"_s, u"v_3"_s }) {
            QQuickItem *card = screen.find(u"offer_rent:listed:"_s + id);
            QVERIFY(shown(card));
            auto *title = card->findChild<QQuickItem *>(u"offer_title"_s);
            // The title wraps instead of truncating, and its right edge stays inside the window.
            QVERIFY(!title->property("truncated").toBool());
            QVERIFY(title->mapRectToScene(QRectF(0, 0, title->width(), title->height())).right() <= 480);
            // Each of these kinds falls back to the 6.00 rental price.
            QCOMPARE(cardText(screen, u"rent:listed:"_s + id, u"offer_price"_s), u"$6.00 · ៛24600"_s);
        }

        // The long kind as the booking's title, and a driver price of forty digits: the pay screen keeps both whole.
        screen.state().proposeFare(u"rent:listed:v_1"_s, 6, 1e40);
        screen.state().allowFare();
        screen.click(screen.find(u"order_rent:listed:v_1"_s));
        QVERIFY(screen.waitForStack());
        QCOMPARE(screen.state().booking()->title(), QString(5000, u'ក'));
        for (const QString &name : { u"details_booking"_s, u"details_total"_s }) {
            QQuickItem *line = screen.find(name);
            // Settles inside the loop so each line is measured after layout.
            screen.settle();
            QVERIFY2(
                line->mapRectToScene(QRectF(0, 0, line->width(), line->height())).right() <= 480, qPrintable(name));
            // More than one line shows the text wrapped rather than being cut.
            QVERIFY(line->property("lineCount").toInt() > 1);
        }
        const QString total = textOf(screen.find(u"details_total"_s));
        // The dollar total must read as 41 digits starting with 1, and the riel total as 44
        // digits. Both are printed in full, never in exponent form.
        QVERIFY2(QRegularExpression(u"^\\$1\\d{40}\\.\\d\\d · ៛\\d{44}$"_s).match(total).hasMatch(), qPrintable(total));
        screen.fakes().scheduler.advance(280ms);
        screen.settle();
        // Once the pay step's 280 ms have passed, the pay screen shows its error.
        QVERIFY(shown(screen.find(u"pay_error"_s)));
    }

    // Each screen with a pending and an allowed price, a listed vehicle or an error, as a screen-reader user meets it.
    void everyScreenIsReadable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("khmer");
        // Each booking kind plus the listing screen, in both languages: eight rows.
        for (const QString &kind : { u"ride"_s, u"rent"_s, u"send"_s, u"list"_s }) {
            QTest::addRow("%s, Khmer", qPrintable(kind)) << kind << true;
            QTest::addRow("%s, English", qPrintable(kind)) << kind << false;
        }
    }

    void everyScreenIsReadable()
    {
        QFETCH(QString, kind);
        QFETCH(bool, khmer);
        ScreenHarness screen(480, 720);
        // Khmer is the harness default, so only the English rows toggle.
        if (!khmer)
            screen.state().toggleLocale();
        // A listed tuk-tuk gives the rent board a listed card to audit.
        screen.state().listVehicle(u"tuk tuk"_s, QString(), true, false);
        screen.fakes().scheduler.advance(280ms);
        if (kind == u"list") {
            screen.push(u"rides/ListVehicleScreen.qml"_s);
            // Saving with no kind is audited once while busy and again after the error appears.
            screen.click(screen.find(u"save_vehicle"_s));
            checkReadable(screen);
            screen.fakes().scheduler.advance(280ms);
            QVERIFY(shown(screen.find(u"vehicle_error"_s)));
            checkReadable(screen);
            return;
        }
        openBooking(screen, kind);
        // Send has no car card of its own, so it reuses the ride key. The proposal has nothing to
        // show on the send screen.
        const QString prefix = kind == u"rent" ? u"rent:"_s : u"ride:"_s;
        // Propose, allow, then propose again, so the audit first meets a pending proposal on top
        // of an allowed price, then a second allowed price.
        screen.state().proposeFare(prefix + u"car"_s, 2.5, 3);
        screen.state().allowFare();
        screen.state().proposeFare(prefix + u"car"_s, 2.5, 3);
        checkReadable(screen);
        screen.state().allowFare();
        checkReadable(screen);
        if (kind == u"rent") {
            QVERIFY(shown(screen.find(u"offer_rent:listed:v_1"_s)));
            screen.click(screen.find(u"tab_sale"_s));
            checkReadable(screen);
        }
    }

    void listingScreenSavesAndCloses()
    {
        ScreenHarness screen;
        screen.state().toggleLocale();
        screen.push(u"food/HomeScreen.qml"_s);
        screen.click(screen.find(u"list_vehicle"_s));
        QVERIFY(screen.waitForStack());
        // Depth 3 with the listing screen on top, and 2 once it closes.
        QCOMPARE(depth(screen), 3);

        screen.click(screen.find(u"save_vehicle"_s));
        // While saving, the busy mark shows and the save button is disabled.
        QVERIFY(shown(screen.find(u"vehicle_busy"_s)));
        QVERIFY(!screen.find(u"save_vehicle"_s)->isEnabled());
        screen.fakes().scheduler.advance(280ms);
        screen.settle();
        // With an empty kind, the error asks for a kind before anything else is checked.
        QCOMPARE(textOf(screen.find(u"vehicle_error"_s)), u"Enter a vehicle kind."_s);
        QVERIFY(!shown(screen.find(u"vehicle_busy"_s)));
        checkReadable(screen);

        // A kind chip fills the kind field with its key and marks itself selected.
        screen.click(screen.find(u"kind_chip_tuktuk"_s));
        QCOMPARE(textOf(screen.find(u"vehicle_kind"_s)), u"tuktuk"_s);
        QVERIFY(screen.find(u"kind_chip_tuktuk"_s)->property("selected").toBool());
        screen.click(screen.find(u"save_vehicle"_s));
        screen.fakes().scheduler.advance(280ms);
        screen.settle();
        QCOMPARE(textOf(screen.find(u"vehicle_error"_s)), u"Confirm that you own the vehicle."_s);
        // Nothing is stored while ownership is unconfirmed.
        QVERIFY(screen.state().vehicles().isEmpty());

        // Ticked with Space, switched to self-drive with Enter, saved with Enter: the screen closes itself.
        QQuickItem *owner = screen.find(u"vehicle_owner"_s);
        owner->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(screen.window(), Qt::Key_Space);
        QVERIFY(owner->property("checked").toBool());
        QQuickItem *driver = screen.find(u"vehicle_with_driver"_s);
        driver->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(screen.window(), Qt::Key_Return);
        // Return on the focused switch turns with-driver off.
        QVERIFY(!driver->property("checked").toBool());
        typeInto(screen, screen.find(u"vehicle_note"_s), u"blue, 2019"_s);
        screen.find(u"save_vehicle"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(screen.window(), Qt::Key_Return);
        screen.fakes().scheduler.advance(280ms);
        // After the save completes, the screen pops itself.
        QVERIFY(screen.waitForStack());
        QCOMPARE(depth(screen), 2);
        QCOMPARE(screen.state().vehicles().size(), 1);
        QCOMPARE(screen.state().vehicles().first().id(), u"v_1"_s);
        QCOMPARE(screen.state().vehicles().first().kind(), u"tuktuk"_s);
        // The stored vehicle has the chip's kind and is self-drive.
        QVERIFY(!screen.state().vehicles().first().withDriver());
    }

    // An error or busy mark left by an earlier save goes once the screen is drawn; a save for a screen closed
    // meanwhile still stores the vehicle and closes nothing.
    void listingScreenStartsClean()
    {
        ScreenHarness screen;
        // An empty kind leaves supplyError set before the listing screen exists.
        screen.state().listVehicle(QString(), QString(), true, true);
        screen.fakes().scheduler.advance(280ms);
        QVERIFY(screen.state().supplyError());
        screen.push(u"food/HomeScreen.qml"_s);
        screen.push(u"rides/ListVehicleScreen.qml"_s);
        // The stale error clears only after the screen is drawn, so the test waits for it.
        QVERIFY(QTest::qWaitFor([&screen] { return !screen.state().supplyError(); }));
        QVERIFY(!shown(screen.find(u"vehicle_error"_s)));

        // The accessibility tree as a Khmer screen-reader user meets the screen with an error and while saving.
        screen.click(screen.find(u"save_vehicle"_s));
        checkReadable(screen);
        screen.fakes().scheduler.advance(280ms);
        checkReadable(screen);
        // The harness stays in Khmer, so the error is in Khmer.
        QCOMPARE(textOf(screen.find(u"vehicle_error"_s)), u"បញ្ចូលប្រភេទយាន។"_s);

        screen.find(u"vehicle_kind"_s)->setProperty("text", u"car"_s);
        screen.find(u"vehicle_owner"_s)->setProperty("checked", true);
        // Saves and then goes back at once, before the scheduler lets the save finish.
        screen.click(screen.find(u"save_vehicle"_s));
        screen.click(screen.find(u"back_button"_s));
        QVERIFY(screen.waitForStack());
        QCOMPARE(depth(screen), 2);
        screen.fakes().scheduler.advance(280ms);
        QVERIFY(screen.waitForStack());
        // The depth stays 2 after the save completes, so the finished save stores the vehicle but
        // does not pop the home screen.
        QCOMPARE(depth(screen), 2);
        QCOMPARE(screen.state().vehicles().size(), 1);
    }
};

QTEST_MAIN(TestRideScreens)
#include "tst_ridescreens.moc"
