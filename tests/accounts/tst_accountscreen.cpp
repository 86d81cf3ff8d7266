/*
 * Drives the account screen through the harness the way a user meets it: a faked sign-in reply,
 * businesses and vehicles created through the app state, then clicks and key presses on the live
 * window. The helpers at the top build each arrangement once, so the tests and the readability
 * table share them. accountStates() names each starting state, and everyStateIsReadable crosses
 * every state with both locales. Items are looked up by object name, and record ids such as b_1 or
 * v_2 follow creation order, so the order of helper calls decides which card a test finds. Each
 * test builds its own ScreenHarness, so no state carries over between tests.
 */
#include "accessibilityaudit.h"
#include "itemtext.h"
#include "samplephotos.h"
#include "screenharness.h"

#include <QAccessible>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString server = u"http://127.0.0.1:8787"_s;
// A sign-in reply carrying a user and a token. The display name mixes Khmer and Latin script, and
// the tests compare it exactly as sent.
const QByteArray daraSignsIn
    = R"({"user":{"id":"u1","method":"email","displayName":"សុខ ដារ៉ា Dara","handle":"dara@example.com"},"token":"t"})";

QQuickItem *stack(ScreenHarness &screen)
{
    return screen.find(u"root_stack"_s);
}

QString current(ScreenHarness &screen)
{
    // Returns an empty string when the stack has no current item, so a comparison fails rather
    // than dereferencing null.
    auto *top = stack(screen)->property("currentItem").value<QQuickItem *>();
    return top ? top->objectName() : QString();
}

QQuickItem *child(QQuickItem *card, const QString &name)
{
    // A null card yields null instead of being dereferenced.
    return card ? card->findChild<QQuickItem *>(name) : nullptr;
}

void expectReadable(ScreenHarness &screen)
{
    // The window is settled before the audit runs, and the problems are joined one per line into
    // the failure message.
    screen.settle();
    const QStringList problems = accessibilityProblems(screen.window());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

/// Signs in through the state against the test's fake server; the gate then shows the desk.
void signIn(ScreenHarness &screen)
{
    screen.state().setAuthServer(AuthServer { server, true });
    screen.state().signIn(u"dara@example.com"_s, u"email"_s, std::nullopt, std::nullopt, u"password1"_s);
    // The reply goes to the newest request, count() - 1, which is the one signIn just sent,
    // whatever requests came before it.
    screen.fakes().http.reply(screen.fakes().http.count() - 1, 200, daraSignsIn);
    screen.settle();
}

/// The desk's account button, as the user reaches the screen.
bool openAccount(ScreenHarness &screen)
{
    // Returns false rather than using QVERIFY. It runs inside the Arrange lambdas, which must
    // return a bool, and QVERIFY can only return from a void function.
    QQuickItem *button = screen.find(u"account_button"_s);
    if (!button)
        return false;
    screen.click(button);
    // Success needs both the push to finish and the account screen to be on top.
    return screen.waitForStack() && current(screen) == u"account_screen"_s;
}

void openBusiness(ScreenHarness &screen, const QString &kind, const QString &name)
{
    screen.state().openBusiness(kind, name, QString(), u"123456"_s, u"Sok Dara"_s, u"012 345 678"_s);
    // Moves the fake clock on, so work the state scheduled for that time has run before the caller
    // looks for the new record.
    screen.fakes().scheduler.advance(280ms);
}

void listVehicle(ScreenHarness &screen, const QString &kind, bool withDriver)
{
    screen.state().listVehicle(kind, QString(), true, withDriver);
    screen.fakes().scheduler.advance(280ms);
}

/// Two businesses and two vehicles, one of them without a driver.
void createSome(ScreenHarness &screen)
{
    // Creation order fixes the ids that later tests rely on: the restaurant becomes b_1, the
    // pharmacy b_2, the tuk tuk with a driver v_1 and the other vehicle v_2.
    openBusiness(screen, u"restaurant"_s, u"ហាងបាយ Morning Rice"_s);
    openBusiness(screen, u"pharmacy"_s, u"Sok Pharmacy"_s);
    listVehicle(screen, u"tuk tuk"_s, true);
    listVehicle(screen, u"ម៉ូតូ"_s, false);
}

void type(ScreenHarness &screen, const QString &key, const QString &text)
{
    // Sets the text property directly rather than sending key presses. A missing field fails with
    // its object name as the message.
    QQuickItem *field = screen.find(key);
    QVERIFY2(field, qPrintable(key));
    field->setProperty("text", text);
}

/// Fills the open-business form on top and saves it; the form closes itself after the save.
void saveBusinessForm(ScreenHarness &screen, const QString &kind, const QString &name)
{
    type(screen, u"business_kind"_s, kind);
    type(screen, u"business_name"_s, name);
    type(screen, u"seller_name"_s, u"Sok Dara"_s);
    type(screen, u"seller_phone"_s, u"012 345 678"_s);
    type(screen, u"seller_id_number"_s, u"123456"_s);
    screen.click(screen.find(u"save_business"_s));
    // The clock moves before waiting on the stack, so work scheduled by the save can run and the
    // form can close.
    screen.fakes().scheduler.advance(280ms);
    QVERIFY(screen.waitForStack());
}

using Arrange = std::function<bool(ScreenHarness &)>;

/// Each state of the account screen, as a screen-reader user meets it.
const std::map<QString, Arrange> &accountStates()
{
    // Built once and kept for the whole run. Because std::map sorts by key, the data rows come in
    // alphabetical order: businesses and vehicles, new user, no session. Each test row looks its
    // lambda up again by name.
    static const std::map<QString, Arrange> all {
        { u"new user"_s,
            [](ScreenHarness &screen) {
                signIn(screen);
                return openAccount(screen);
            } },
        { u"businesses and vehicles"_s,
            [](ScreenHarness &screen) {
                signIn(screen);
                createSome(screen);
                return openAccount(screen);
            } },
        // The moment between sign-out and the screen closing.
        { u"no session"_s, [](ScreenHarness &screen) { return bool(screen.push(u"accounts/AccountScreen.qml"_s)); } },
    };
    return all;
}

} // namespace

class TestAccountScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Accessibility is switched on for the whole run, so accessible interfaces exist for the
        // audit to read.
        ScreenHarness::prepareProcess();
        QAccessible::setActive(true);
    }

    // Nothing on these roads prints to the console, sign-out with its screens closing included.
    void init() { QTest::failOnWarning(QRegularExpression(u"."_s)); }

    void everyStateIsReadable_data()
    {
        // Six rows: three states, each in Khmer and English. The harness starts in Khmer, so only
        // the English rows toggle the locale.
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("khmer");
        for (const auto &[name, arrange] : accountStates()) {
            for (const bool khmer : { true, false })
                QTest::addRow("%s, %s", qPrintable(name), khmer ? "Khmer" : "English") << name << khmer;
        }
    }

    void everyStateIsReadable()
    {
        QFETCH(QString, state);
        QFETCH(bool, khmer);
        ScreenHarness screen(480, 720);
        if (!khmer)
            screen.state().toggleLocale();
        // at() throws if a row names a state missing from the map. A false return from the
        // arrangement fails here, before any audit runs.
        QVERIFY(accountStates().at(state)(screen));
        expectReadable(screen);
    }

    void showsTheUserAndWhatTheUserCreated_data()
    {
        QTest::addColumn<bool>("khmer");
        QTest::addColumn<QStringList>("empty");
        QTest::addColumn<QStringList>("driver");
        QTest::addColumn<QString>("replyMark");
        QTest::addColumn<QString>("addItem");
        QTest::addColumn<QString>("chat");
        // The Khmer row expects the Khmer strings for the same six texts as the English row.
        // addItem and chat end in a space because the accessible name is that prefix followed by
        // the business name.
        QTest::addRow("Khmer") << true << QStringList { u"មិនទាន់មានអាជីវកម្ម។"_s, u"មិនទាន់មានយានដាក់។"_s }
                               << QStringList { u"មានអ្នកបើក"_s, u"បើកផ្ទាល់"_s } << u"មិនទាន់មានពេលឆ្លើយ · ម៉ោងធ្វើការ 08–21"_s
                               << u"បន្ថែមទំនិញ "_s << u"ជជែក "_s;
        QTest::addRow("English") << false << QStringList { u"No businesses yet."_s, u"No vehicles listed yet."_s }
                                 << QStringList { u"With a driver"_s, u"Self-drive"_s }
                                 << u"No reply time yet · Working hours 08–21"_s << u"Add item "_s << u"Chat "_s;
    }

    void showsTheUserAndWhatTheUserCreated()
    {
        QFETCH(bool, khmer);
        QFETCH(QStringList, empty);
        QFETCH(QStringList, driver);
        QFETCH(QString, replyMark);
        QFETCH(QString, addItem);
        QFETCH(QString, chat);
        ScreenHarness screen;
        if (!khmer)
            screen.state().toggleLocale();
        signIn(screen);
        QVERIFY(openAccount(screen));
        QCOMPARE(textOf(screen.find(u"account_display_name"_s)), u"សុខ ដារ៉ា Dara"_s);
        // The method line joins the sign-in method and the handle with a middle dot, as the reply
        // gave them.
        QCOMPARE(textOf(screen.find(u"account_method_line"_s)), u"email · dara@example.com"_s);
        QVERIFY(shown(screen.find(u"account_no_businesses"_s)));
        QVERIFY(shown(screen.find(u"account_no_vehicles"_s)));
        QCOMPARE(textOf(screen.find(u"account_no_businesses"_s)), empty.at(0));
        QCOMPARE(textOf(screen.find(u"account_no_vehicles"_s)), empty.at(1));

        // Records are added while the account screen is already open, so this checks that the
        // lists follow the state live.
        createSome(screen);
        screen.settle();
        QVERIFY(!shown(screen.find(u"account_no_businesses"_s)));
        QVERIFY(!shown(screen.find(u"account_no_vehicles"_s)));
        QQuickItem *first = screen.find(u"account_business_b_1"_s);
        QQuickItem *second = screen.find(u"account_business_b_2"_s);
        QVERIFY(shown(first) && shown(second));
        QVERIFY2(first->y() < second->y(), "the first business opened is on top");
        QCOMPARE(textOf(child(first, u"account_business_name"_s)), u"ហាងបាយ Morning Rice"_s);
        // The line shows the kind and phnom_penh even though openBusiness received an empty string
        // for its third argument.
        QCOMPARE(textOf(child(first, u"account_business_line"_s)), u"restaurant · phnom_penh"_s);
        QCOMPARE(textOf(child(second, u"account_business_line"_s)), u"pharmacy · phnom_penh"_s);
        // Neither business has a chat reply yet, so both cards show the same no-reply mark with
        // working hours 08–21.
        QCOMPARE(textOf(child(first, u"reply_mark_text"_s)), replyMark);
        QCOMPARE(textOf(child(second, u"reply_mark_text"_s)), replyMark);
        QCOMPARE(accessibleName(screen.find(u"account_add_item_b_2"_s)), addItem + u"Sok Pharmacy"_s);
        QCOMPARE(accessibleName(screen.find(u"account_chat_b_1"_s)), chat + u"ហាងបាយ Morning Rice"_s);

        // v_1 was listed with a driver and v_2 without, so the driver line tells them apart.
        QQuickItem *withDriver = screen.find(u"account_vehicle_v_1"_s);
        QQuickItem *selfDrive = screen.find(u"account_vehicle_v_2"_s);
        QVERIFY(withDriver->y() < selfDrive->y());
        QCOMPARE(textOf(child(withDriver, u"account_vehicle_kind"_s)), u"tuk tuk"_s);
        QCOMPARE(textOf(child(withDriver, u"account_vehicle_driver"_s)), driver.at(0));
        QCOMPARE(textOf(child(selfDrive, u"account_vehicle_kind"_s)), u"ម៉ូតូ"_s);
        QCOMPARE(textOf(child(selfDrive, u"account_vehicle_driver"_s)), driver.at(1));
    }

    // Between a sign-out and the screen closing, the block says there is no session instead of naming anyone.
    void withoutASessionTheBlockSaysSo()
    {
        ScreenHarness screen;
        screen.push(u"accounts/AccountScreen.qml"_s);
        // Pushed without any sign-in, the name line shows the sign-in failure text and the method
        // line is hidden. A locale toggle then changes the text in place.
        QCOMPARE(textOf(screen.find(u"account_display_name"_s)), u"មិនអាចចូលបានទេ។"_s);
        QVERIFY(!shown(screen.find(u"account_method_line"_s)));
        screen.state().toggleLocale();
        QCOMPARE(textOf(screen.find(u"account_display_name"_s)), u"Could not sign in."_s);
    }

    void rowButtonsOpenTheShopAndTheChat()
    {
        ScreenHarness screen;
        signIn(screen);
        createSome(screen);
        QVERIFY(openAccount(screen));

        // b_2 is the pharmacy, so the shop that opens must carry that business id.
        screen.click(screen.find(u"account_add_item_b_2"_s));
        QVERIFY(screen.waitForStack());
        QCOMPARE(current(screen), u"shop_screen"_s);
        QCOMPARE(screen.find(u"shop_screen"_s)->property("businessId").toString(), u"b_2"_s);
        screen.click(screen.find(u"back_button"_s));
        QVERIFY(screen.waitForStack());
        // Back returns to the same account screen, not to the desk.
        QCOMPARE(current(screen), u"account_screen"_s);

        // By keyboard: focus the row's Chat and press Enter.
        screen.find(u"account_chat_b_1"_s)->forceActiveFocus(Qt::TabFocusReason);
        // Return on the focused button activates it just as a click does.
        QTest::keyClick(screen.window(), Qt::Key_Return);
        QVERIFY(screen.waitForStack());
        QCOMPARE(current(screen), u"chat_screen"_s);
        QQuickItem *chat = screen.find(u"chat_screen"_s);
        // The chat is keyed by the business id and titled with the business name.
        QCOMPARE(chat->property("threadKey").toString(), u"b_1"_s);
        QCOMPARE(chat->property("title").toString(), u"ហាងបាយ Morning Rice"_s);
        // reply_chat, which answers as the business, is shown in a chat opened from the user's own
        // record.
        QVERIFY(shown(screen.find(u"reply_chat"_s)));
    }

    void tabReachesEveryControlInOrder()
    {
        ScreenHarness screen;
        signIn(screen);
        createSome(screen);
        QVERIFY(openAccount(screen));
        // Focus starts on the back button, so the first Tab lands on open_business. For each
        // business the add-item button comes before its chat button, and sign_out is the last
        // stop.
        screen.find(u"back_button"_s)->forceActiveFocus(Qt::TabFocusReason);
        for (const QString &next : { u"open_business"_s, u"list_vehicle"_s, u"account_add_item_b_1"_s,
                 u"account_chat_b_1"_s, u"account_add_item_b_2"_s, u"account_chat_b_2"_s, u"sign_out"_s }) {
            QTest::keyClick(screen.window(), Qt::Key_Tab);
            QQuickItem *focused = screen.window()->activeFocusItem();
            QCOMPARE(focused ? focused->objectName() : QString(), next);
        }
    }

    // What a screen opened from here creates is listed when it closes; the rows already there stay as they are.
    void screensOpenedHereAddTheirRecord()
    {
        ScreenHarness screen;
        // English is chosen here, so the driver line compared below reads Self-drive.
        screen.state().toggleLocale();
        signIn(screen);
        openBusiness(screen, u"restaurant"_s, u"Morning Rice"_s);
        QVERIFY(openAccount(screen));
        // QPointer turns null if the card is destroyed, so the later comparisons show that the
        // existing card survived each new record instead of being rebuilt.
        const QPointer<QQuickItem> firstCard = screen.find(u"account_business_b_1"_s);
        QVERIFY(firstCard);

        screen.click(screen.find(u"open_business"_s));
        QVERIFY(screen.waitForStack());
        QCOMPARE(current(screen), u"open_business_screen"_s);
        saveBusinessForm(screen, u"hardware"_s, u"Dara Tools"_s);
        QCOMPARE(current(screen), u"account_screen"_s);
        QVERIFY(shown(screen.find(u"account_business_b_2"_s)));
        QCOMPARE(textOf(child(screen.find(u"account_business_b_2"_s), u"account_business_line"_s)),
            u"hardware · phnom_penh"_s);
        QCOMPARE(screen.find(u"account_business_b_1"_s), firstCard.data());

        screen.click(screen.find(u"list_vehicle"_s));
        QVERIFY(screen.waitForStack());
        QCOMPARE(current(screen), u"list_vehicle_screen"_s);
        type(screen, u"vehicle_kind"_s, u"boat"_s);
        screen.click(screen.find(u"vehicle_with_driver"_s));
        screen.click(screen.find(u"vehicle_owner"_s));
        screen.click(screen.find(u"save_vehicle"_s));
        screen.fakes().scheduler.advance(280ms);
        QVERIFY(screen.waitForStack());
        QCOMPARE(current(screen), u"account_screen"_s);
        QQuickItem *boat = screen.find(u"account_vehicle_v_1"_s);
        QVERIFY(shown(boat));
        // After these clicks, the boat's driver line reads Self-drive.
        QCOMPARE(textOf(child(boat, u"account_vehicle_driver"_s)), u"Self-drive"_s);
        QVERIFY(!shown(screen.find(u"account_no_vehicles"_s)));
        QCOMPARE(screen.find(u"account_business_b_1"_s), firstCard.data());
        expectReadable(screen);
    }

    void signOutLandsOnTheSignInScreen_data()
    {
        QTest::addColumn<bool>("khmer");
        QTest::addRow("Khmer") << true;
        QTest::addRow("English") << false;
    }

    void signOutLandsOnTheSignInScreen()
    {
        QFETCH(bool, khmer);
        ScreenHarness screen;
        if (!khmer)
            screen.state().toggleLocale();
        signIn(screen);
        createSome(screen);
        QVERIFY(openAccount(screen));
        // By keyboard, as the last control of the screen.
        screen.find(u"sign_out"_s)->forceActiveFocus(Qt::TabFocusReason);
        // The accessible name is checked in the active locale before the key press.
        QCOMPARE(accessibleName(screen.find(u"sign_out"_s)), khmer ? u"ចាកចេញ"_s : u"Sign out"_s);
        QTest::keyClick(screen.window(), Qt::Key_Return);
        // At once, not sliding away with its lines emptied.
        QCOMPARE(stack(screen)->property("depth").toInt(), 1);
        QVERIFY(!stack(screen)->property("busy").toBool());
        QVERIFY(screen.waitForStack());
        screen.settle();

        // Signing out drops the session and the user's businesses and vehicles from the state.
        QVERIFY(!screen.state().session());
        QVERIFY(screen.state().businesses().isEmpty());
        QVERIFY(screen.state().vehicles().isEmpty());
        QCOMPARE(stack(screen)->property("depth").toInt(), 1);
        QVERIFY(!screen.find(u"account_screen"_s));
        QVERIFY(shown(screen.find(u"sign_in_screen"_s)));
        QVERIFY(!screen.find(u"desk_home"_s));
        // The locale chosen before sign-in survives it, and the language button offers the other
        // language.
        QCOMPARE(screen.state().lang(), khmer ? LocaleCode::km : LocaleCode::en);
        QCOMPARE(textOf(screen.find(u"language_button"_s)), khmer ? u"EN"_s : u"ខ្មែរ"_s);
        expectReadable(screen);
    }

    // The seller's whole road in the window, on the fake ports: sign in, open a business from the account screen,
    // add an item to it, chat as it, sign out.
    void wholeRoadInTheWindow()
    {
        // A 1024 by 720 window. Apart from the auth server and the locale, every step goes through
        // visible controls rather than state calls.
        ScreenHarness screen(1024, 720);
        screen.state().setAuthServer(AuthServer { server, true });
        screen.state().toggleLocale();
        screen.settle();

        // Sign in with e-mail on the sign-in screen.
        QVERIFY(shown(screen.find(u"sign_in_screen"_s)));
        type(screen, u"sign_in_email"_s, u"dara@example.com"_s);
        type(screen, u"sign_in_email_password"_s, u"password1"_s);
        screen.click(screen.find(u"sign_in_email_submit"_s));
        // Exactly one request, to the e-mail login path, answered at index 0.
        QCOMPARE(screen.fakes().http.count(), 1);
        QCOMPARE(screen.fakes().http.last().url.path(), u"/v1/auth/email/login"_s);
        screen.fakes().http.reply(0, 200, daraSignsIn);
        screen.settle();
        QVERIFY(shown(screen.find(u"desk_home"_s)));

        // The desk's account button, then a business opened from the account screen.
        QVERIFY(openAccount(screen));
        QVERIFY(shown(screen.find(u"account_no_businesses"_s)));
        screen.click(screen.find(u"open_business"_s));
        QVERIFY(screen.waitForStack());
        saveBusinessForm(screen, u"restaurant"_s, u"Dara Noodles"_s);
        QCOMPARE(current(screen), u"account_screen"_s);
        QCOMPARE(textOf(child(screen.find(u"account_business_b_1"_s), u"account_business_name"_s)), u"Dara Noodles"_s);

        // Its shop, and an item added there with a photo.
        screen.click(screen.find(u"account_add_item_b_1"_s));
        QVERIFY(screen.waitForStack());
        QCOMPARE(current(screen), u"shop_screen"_s);
        screen.click(screen.find(u"add_item"_s));
        QVERIFY(screen.waitForStack());
        QCOMPARE(current(screen), u"add_item_screen"_s);
        screen.click(screen.find(u"item_photo"_s));
        // The fake photo picker hands back a generated sample image once item_photo has been
        // clicked.
        screen.fakes().photos.choose(samplePhoto(Qt::darkGreen));
        type(screen, u"item_description"_s, u"គុយទាវ Noodle soup"_s);
        type(screen, u"item_price"_s, u"2.5"_s);
        screen.click(screen.find(u"save_item"_s));
        QVERIFY(screen.waitForStack());
        QCOMPARE(current(screen), u"shop_screen"_s);
        // The first item saved gets the id item_1.
        QVERIFY(shown(screen.find(u"shop_item_item_1"_s)));

        // The chat, answered as the business.
        screen.click(screen.find(u"shop_chat"_s));
        QVERIFY(screen.waitForStack());
        QCOMPARE(current(screen), u"chat_screen"_s);
        type(screen, u"chat_field"_s, u"Is the soup ready?"_s);
        // send_chat posts as the customer and reply_chat as the business, which gives two messages
        // with the business one last.
        screen.click(screen.find(u"send_chat"_s));
        type(screen, u"chat_field"_s, u"Yes, come by."_s);
        screen.click(screen.find(u"reply_chat"_s));
        QCOMPARE(screen.state().messages().size(), 2);
        QVERIFY(screen.state().messages().constLast().fromBusiness());

        // Back to the account screen, and out.
        for (const QString expected : { u"shop_screen"_s, u"account_screen"_s }) {
            screen.click(screen.find(u"back_button"_s));
            QVERIFY(screen.waitForStack());
            QCOMPARE(current(screen), expected);
        }
        screen.click(screen.find(u"sign_out"_s));
        QVERIFY(screen.waitForStack());
        screen.settle();
        QCOMPARE(stack(screen)->property("depth").toInt(), 1);
        QVERIFY(shown(screen.find(u"sign_in_screen"_s)));
        QCOMPARE(screen.state().lang(), LocaleCode::en);
        // Sign-out clears businesses, shop items and messages from the state, while the English
        // locale stays.
        QVERIFY(screen.state().businesses().isEmpty());
        QVERIFY(screen.state().shopItems().isEmpty());
        QVERIFY(screen.state().messages().isEmpty());
    }
};

QTEST_MAIN(TestAccountScreen)
#include "tst_accountscreen.moc"
