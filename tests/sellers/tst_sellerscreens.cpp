/*
 * Drives the seller screens in a ScreenHarness window: opening a business, the shop page, adding
 * an item with a photo, complaints and ordering, with the harness's fakes taking the scheduler's
 * and photo picker's place. A table of arranged screen states is run in both languages at two
 * widths, and each state is checked by the accessibility audit. The other tests find items by
 * object name, click and type into them, and read back both the screen and the state. A save
 * completes only when the test advances the fake scheduler by 280 ms, and waitForStack and settle
 * let the window catch up after a navigation or a change.
 */
#include "accessibilityaudit.h"
#include "codelands.h"
#include "itemtext.h"
#include "payments/paycontroller.h"
#include "platform/qtphotopicker.h"
#include "samplephotos.h"
#include "screenharness.h"

#include <QAccessible>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {
// Titles containing Khmer, so the item rule accepts them.
const QString sugar = u"ស្ករត្នោត Palm sugar"_s;
const QString rice = u"អង្ករ Jasmine rice"_s;

// Returns the objectName of the page on top of the root stack, or an empty string when the stack
// shows nothing.
QString current(ScreenHarness &screen)
{
    auto *top = screen.find(u"root_stack"_s)->property("currentItem").value<QQuickItem *>();
    return top ? top->objectName() : QString();
}

// Sets a field's text as typing would leave it; a missing field fails with its key named, and the
// failure returns from this helper only, not from the calling test.
void type(ScreenHarness &screen, const QString &key, const QString &text)
{
    QQuickItem *field = screen.find(key);
    QVERIFY2(field, qPrintable(key));
    field->setProperty("text", text);
}

/// A business opened through the state, as the screen opens one.
void openBusiness(ScreenHarness &screen, const QString &name = u"Sok Pharmacy"_s)
{
    // The business becomes b_1 once the 280 ms wait has passed.
    screen.state().openBusiness(u"pharmacy"_s, name, QString(), u"123456"_s, u"Sok Dara"_s, u"012 345 678"_s);
    screen.fakes().scheduler.advance(280ms);
}

QQuickItem *openShop(ScreenHarness &screen, const QString &businessId = u"b_1"_s)
{
    // businessId is given as the page's initial property; a null result means the push failed.
    return screen.push(u"sellers/ShopScreen.qml"_s, { { u"businessId"_s, businessId } });
}

// Waits up to ten seconds for the card's item_photo_image to reach the given Image status; false
// when the card has no such child or the status never arrives.
bool photoLanded(QQuickItem *card, int status)
{
    auto *image = card->findChild<QQuickItem *>(u"item_photo_image"_s);
    return image && QTest::qWaitFor([image, status] { return image->property("status").toInt() == status; }, 10000);
}

void expectReadable(ScreenHarness &screen)
{
    // Settles first so the audit sees the window after pending changes, then lists every problem
    // in the failure message.
    screen.settle();
    const QStringList problems = accessibilityProblems(screen.window());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

using Arrange = std::function<bool(ScreenHarness &)>;

// Each arranging function brings the harness to one state and returns whether it got there, so a
// state that never arose fails the table test.
bool openForm(ScreenHarness &screen)
{
    return screen.push(u"sellers/OpenBusinessScreen.qml"_s);
}

bool shopWithItems(ScreenHarness &screen)
{
    openBusiness(screen);
    screen.state().addItem(u"b_1"_s, sugar, samplePhoto(Qt::darkYellow), 2.5);
    // Bytes that are no picture and a price of 1e12, so the shop shows the neutral tile and a very
    // long price line.
    screen.state().addItem(u"b_1"_s, rice, QByteArray("not a picture"), 1e12);
    return openShop(screen);
}

bool addItemWithProblems(ScreenHarness &screen)
{
    // b_1 is not opened, so the form appears for a business the state does not hold.
    if (!screen.push(u"sellers/AddItemScreen.qml"_s, { { u"businessId"_s, u"b_1"_s } }))
        return false;
    // Chooses a photo, opens the chooser again and answers tooLarge, then saves English-only text,
    // leaving a preview, a photo problem and an item error on screen together.
    screen.click(screen.find(u"item_photo"_s));
    screen.fakes().photos.choose(samplePhoto(Qt::darkCyan));
    screen.click(screen.find(u"item_photo"_s));
    screen.fakes().photos.answer({ PhotoPicker::Outcome::tooLarge, {} });
    screen.find(u"item_description"_s)->setProperty("text", u"Palm sugar"_s);
    screen.click(screen.find(u"save_item"_s));
    return true;
}

/// Each state of each screen of the seller, as a screen-reader user meets it.
const std::map<QString, Arrange> &sellerStates()
{
    // Static, so the data function and the test look up the same arrangement by name; std::map
    // keeps the rows in name order.
    static const std::map<QString, Arrange> all {
        { u"open business"_s, openForm },
        { u"open business, saving"_s,
            [](ScreenHarness &screen) {
                if (!openForm(screen))
                    return false;
                // Saving the empty form starts the wait, and without an advance the state stays
                // busy.
                screen.click(screen.find(u"save_business"_s));
                return screen.state().supplyBusy();
            } },
        { u"open business, refused"_s,
            [](ScreenHarness &screen) {
                if (!openForm(screen))
                    return false;
                screen.click(screen.find(u"save_business"_s));
                // After the wait the empty form is refused, leaving an error.
                screen.fakes().scheduler.advance(280ms);
                return screen.state().supplyError().has_value();
            } },
        { u"shop, unknown business"_s, [](ScreenHarness &screen) { return bool(openShop(screen, u"b_7"_s)); } },
        { u"shop, no items"_s,
            [](ScreenHarness &screen) {
                openBusiness(screen);
                return bool(openShop(screen));
            } },
        { u"shop with items"_s, shopWithItems },
        { u"shop, complaint"_s,
            [](ScreenHarness &screen) {
                if (!shopWithItems(screen))
                    return false;
                screen.click(screen.find(u"consumer_report"_s));
                QObject *dialog = screen.window()->findChild<QObject *>(u"complaint_dialog"_s);
                // The complaint dialog opens asynchronously, so the wait is on its opened
                // property.
                return dialog && QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, 10000);
            } },
        { u"add item"_s,
            [](ScreenHarness &screen) {
                return bool(screen.push(u"sellers/AddItemScreen.qml"_s, { { u"businessId"_s, u"b_1"_s } }));
            } },
        { u"add item, photo and errors"_s, addItemWithProblems },
    };
    return all;
}

// Image.Ready.
constexpr int imageReady = 1;
} // namespace

class TestSellerScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        ScreenHarness::prepareProcess();
        // Switched on once for the whole run, so every audit finds accessible interfaces.
        QAccessible::setActive(true);
    }

    // Nothing the seller does prints to the console, a photo that cannot be read included.
    void init() { QTest::failOnWarning(QRegularExpression(u"."_s)); }

    void everySellerScreenIsReadable_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("khmer");
        QTest::addColumn<int>("width");
        // Each state is crossed with both languages and both widths, 480 and 1024, four rows per
        // state.
        for (const auto &[name, arrange] : sellerStates()) {
            for (const bool khmer : { true, false }) {
                for (const int width : { 480, 1024 })
                    QTest::addRow("%s, %s, %d", qPrintable(name), khmer ? "Khmer" : "English", width)
                        << name << khmer << width;
            }
        }
    }

    void everySellerScreenIsReadable()
    {
        QFETCH(QString, state);
        QFETCH(bool, khmer);
        QFETCH(int, width);
        // The height stays at 720; only the width varies.
        ScreenHarness screen(width, 720);
        // Screens start in Khmer, so one toggle switches to English.
        if (!khmer)
            screen.state().toggleLocale();
        // The arrangement must report success before the audit runs.
        QVERIFY(sellerStates().at(state)(screen));
        expectReadable(screen);
    }

    void openBusinessFromTheDesk()
    {
        ScreenHarness screen;
        // The home screen goes first so the finished save can return to it; its open_business
        // button pushes the form.
        screen.push(u"food/HomeScreen.qml"_s);
        screen.click(screen.find(u"open_business"_s));
        QVERIFY(screen.waitForStack());
        QCOMPARE(current(screen), u"open_business_screen"_s);
        expectReadable(screen);

        screen.click(screen.find(u"kind_pharmacy"_s));
        // Tapping the pharmacy chip fills the kind field and marks the chip selected.
        QCOMPARE(textOf(screen.find(u"business_kind"_s)), u"pharmacy"_s);
        QVERIFY(screen.find(u"kind_pharmacy"_s)->property("selected").toBool());
        type(screen, u"business_name"_s, u"  Sok Pharmacy  "_s);
        type(screen, u"seller_name"_s, u"Sok Dara"_s);
        type(screen, u"seller_phone"_s, u"012 345 678"_s);
        type(screen, u"seller_id_number"_s, u"123456"_s);
        screen.click(screen.find(u"save_business"_s));
        // While busy the indicator shows and save is disabled, so a second save cannot start.
        QVERIFY(screen.state().supplyBusy());
        QVERIFY(shown(screen.find(u"business_busy"_s)));
        QVERIFY(!screen.find(u"save_business"_s)->isEnabled());
        expectReadable(screen);

        screen.fakes().scheduler.advance(280ms);
        QVERIFY(screen.waitForStack());
        // After the wait the form pops back to desk_home, which lists the new business as
        // business_b_1.
        QCOMPARE(current(screen), u"desk_home"_s);
        QCOMPARE(screen.state().businesses().size(), 1);
        QCOMPARE(screen.state().businesses().constFirst().name(), u"Sok Pharmacy"_s);
        QVERIFY(shown(screen.find(u"business_b_1"_s)));

        // The desk's card leads to the shop page.
        QCOMPARE(accessibleName(screen.find(u"add_item_b_1"_s)), u"បន្ថែមទំនិញ Sok Pharmacy"_s);
        screen.click(screen.find(u"add_item_b_1"_s));
        QVERIFY(screen.waitForStack());
        QCOMPARE(current(screen), u"shop_screen"_s);
    }

    void refusalsKeepTheFormAndSayWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("idNumber");
        QTest::addColumn<QString>("khmer");
        QTest::addColumn<QString>("english");
        // A blank kind with no seller gets the kind-and-name message, so business fields are
        // reported first.
        QTest::addRow("no kind, no seller")
            << u" "_s << QString() << u"បញ្ចូលប្រភេទ និងឈ្មោះ។"_s << u"Enter a kind and a name."_s;
        // Khmer digits fail the seller check, since only ASCII digits count.
        QTest::addRow("ID of Khmer digits") << u"pharmacy"_s << u"១២៣៤៥៦"_s << u"បញ្ចូលឈ្មោះ ទូរស័ព្ទ និងលេខអត្តសញ្ញាណអ្នកលក់។"_s
                                            << u"Enter the seller name, phone, and ID number."_s;
    }

    void refusalsKeepTheFormAndSayWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, idNumber);
        QFETCH(QString, khmer);
        QFETCH(QString, english);
        ScreenHarness screen;
        screen.push(u"sellers/OpenBusinessScreen.qml"_s);
        type(screen, u"business_kind"_s, kind);
        type(screen, u"business_name"_s, u"ហាងលក់ថ្នាំ 💊"_s);
        type(screen, u"seller_name"_s, idNumber.isEmpty() ? QString() : u"Dara"_s);
        type(screen, u"seller_phone"_s, u"012 345 678"_s);
        type(screen, u"seller_id_number"_s, idNumber);
        // Enter in a field saves, as the button does.
        screen.find(u"seller_id_number"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(screen.window(), Qt::Key_Return);
        screen.fakes().scheduler.advance(280ms);
        screen.settle();
        // The form stays open, the typed name survives and save is enabled again.
        QCOMPARE(current(screen), u"open_business_screen"_s);
        QVERIFY(shown(screen.find(u"business_error"_s)));
        QCOMPARE(textOf(screen.find(u"business_error"_s)), khmer);
        QCOMPARE(textOf(screen.find(u"business_name"_s)), u"ហាងលក់ថ្នាំ 💊"_s);
        QVERIFY(screen.find(u"save_business"_s)->isEnabled());
        expectReadable(screen);
        // Switching language rewrites the shown error without another save.
        screen.state().toggleLocale();
        screen.settle();
        QCOMPARE(textOf(screen.find(u"business_error"_s)), english);
        expectReadable(screen);
        QVERIFY(screen.state().businesses().isEmpty());
    }

    void leftoverErrorGoesAfterTheFirstFrame()
    {
        ScreenHarness screen;
        // An all-empty save leaves an error in the state before the form opens.
        screen.state().openBusiness(QString(), QString(), QString(), QString(), QString(), QString());
        screen.fakes().scheduler.advance(280ms);
        QVERIFY(screen.state().supplyError());
        screen.push(u"sellers/OpenBusinessScreen.qml"_s);
        // Opening the form clears the leftover error right after its first frame, so it is never
        // shown.
        QVERIFY(QTest::qWaitFor([&screen] { return !screen.state().supplyError(); }, 5000));
        screen.settle();
        QVERIFY(!shown(screen.find(u"business_error"_s)));
    }

    void leavingDuringTheWaitStillSaves()
    {
        ScreenHarness screen;
        screen.push(u"food/HomeScreen.qml"_s);
        screen.push(u"sellers/OpenBusinessScreen.qml"_s);
        type(screen, u"business_kind"_s, u"hardware"_s);
        type(screen, u"business_name"_s, u"Tools"_s);
        type(screen, u"seller_name"_s, u"Dara"_s);
        type(screen, u"seller_phone"_s, u"012345678"_s);
        type(screen, u"seller_id_number"_s, u"123456"_s);
        screen.click(screen.find(u"save_business"_s));
        // Going back during the wait does not cancel the save: it still lands, and the stack ends
        // on desk_home.
        screen.click(screen.find(u"back_button"_s));
        QVERIFY(screen.waitForStack());
        screen.fakes().scheduler.advance(280ms);
        QVERIFY(screen.waitForStack());
        QCOMPARE(screen.state().businesses().size(), 1);
        QCOMPARE(current(screen), u"desk_home"_s);
    }

    void unknownBusinessShowsOnlyTheTitle()
    {
        ScreenHarness screen;
        // b_9 does not exist, so only the title shows: no scroller and no chat icon.
        openShop(screen, u"b_9"_s);
        QCOMPARE(current(screen), u"shop_screen"_s);
        QVERIFY(!shown(screen.find(u"shop_scroller"_s)));
        QVERIFY(!shown(screen.find(u"shop_chat_icon"_s)));
        expectReadable(screen);
        // After sign-out the page of a business once open loses it too.
        openBusiness(screen);
        openShop(screen);
        QVERIFY(shown(screen.find(u"shop_scroller"_s)));
        // Signing out drops the business, and the open shop page hides its content without being
        // reopened.
        screen.state().signOut();
        screen.settle();
        QVERIFY(!shown(screen.find(u"shop_scroller"_s)));
        screen.state().toggleLocale();
        expectReadable(screen);
    }

    void shopShowsTheBusinessAndItsItems()
    {
        ScreenHarness screen;
        openBusiness(screen);
        openShop(screen);
        QVERIFY(shown(screen.find(u"shop_no_items"_s)));
        QCOMPARE(textOf(screen.find(u"shop_no_items"_s)), u"មិនទាន់មានទំនិញ។"_s);
        expectReadable(screen);

        // Items are added while the page is open; the list updates in place.
        QVERIFY(!screen.state().addItem(u"b_1"_s, sugar, samplePhoto(QColor(180, 90, 40)), 2.5));
        QVERIFY(!screen.state().addItem(u"b_1"_s, rice, QByteArray("not a picture"), 0.1));
        screen.state().toggleLocale();
        screen.settle();
        QVERIFY(!shown(screen.find(u"shop_no_items"_s)));
        // Kind and city id are shown as stored, joined by a middle dot.
        QCOMPARE(textOf(screen.find(u"shop_kind_line"_s)), u"pharmacy · phnom_penh"_s);
        QCOMPARE(textOf(screen.find(u"shop_seller_line"_s)), u"Sok Dara · 012 345 678"_s);
        QCOMPARE(textOf(screen.find(u"reply_mark_text"_s)), u"No reply time yet · Working hours 08–21"_s);
        QQuickItem *first = screen.find(u"shop_item_item_1"_s);
        QQuickItem *second = screen.find(u"shop_item_item_2"_s);
        QVERIFY(first && second);
        // The riel amount is the dollar price times 4100: 2.50 gives 10250 and 0.10 gives 410.
        QCOMPARE(textOf(first->findChild<QQuickItem *>(u"item_price_line"_s)), u"$2.50 · ៛10250"_s);
        QCOMPARE(textOf(second->findChild<QQuickItem *>(u"item_price_line"_s)), u"$0.10 · ៛410"_s);
        // Order and remove buttons carry the item title, so a screen reader tells the cards apart.
        QCOMPARE(accessibleName(screen.find(u"order_item_1"_s)), u"Order "_s + sugar);
        QCOMPARE(accessibleName(screen.find(u"takedown_item_2"_s)), u"Remove item "_s + rice);
        QCOMPARE(accessibleName(screen.find(u"shop_chat_icon"_s)), u"Chat Sok Pharmacy"_s);
        // The photo lands; bytes that are no picture are kept and show the neutral tile, without a word on the
        // console.
        QVERIFY(photoLanded(first, imageReady));
        QVERIFY(photoLanded(second, imageReady));
        expectReadable(screen);
    }

    void chatOpensAsTheBusinessOwner()
    {
        ScreenHarness screen;
        openBusiness(screen);
        openShop(screen);
        screen.click(screen.find(u"shop_chat"_s));
        QVERIFY(screen.waitForStack());
        QCOMPARE(current(screen), u"chat_screen"_s);
        // The chat thread is keyed by the business id.
        QCOMPARE(screen.find(u"chat_screen"_s)->property("threadKey").toString(), u"b_1"_s);
        // The user opened this business, so the chat offers to answer as it.
        QVERIFY(shown(screen.find(u"reply_chat"_s)));
    }

    void removeItemTakesItsCardAway()
    {
        ScreenHarness screen;
        openBusiness(screen);
        QVERIFY(!screen.state().addItem(u"b_1"_s, sugar, samplePhoto(Qt::darkGreen), 2.5));
        openShop(screen);
        QQuickItem *card = screen.find(u"shop_item_item_1"_s);
        QVERIFY(card);
        // Removing the only item hides its card, files one report, and shows both the empty-shop
        // text and a notice.
        screen.click(screen.find(u"takedown_item_1"_s));
        QVERIFY(!screen.find(u"shop_item_item_1"_s) || !shown(screen.find(u"shop_item_item_1"_s)));
        QCOMPARE(screen.state().reports().size(), 1);
        QVERIFY(screen.state().shopItems().constFirst().takenDown());
        QVERIFY(shown(screen.find(u"shop_no_items"_s)));
        QVERIFY(shown(screen.find(u"notice_bar"_s)));
        QCOMPARE(textOf(screen.find(u"notice_text"_s)), u"ទំនិញត្រូវបានដក។"_s);
    }

    void complaintIsFiledOnlyByItsButton_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("reports");
        // Only the file button reports, even with empty text; Close and Escape dismiss the dialog
        // with no report.
        QTest::addRow("Complaint, empty text") << u"file"_s << 1;
        QTest::addRow("Close") << u"close"_s << 0;
        QTest::addRow("Escape") << u"escape"_s << 0;
    }

    void complaintIsFiledOnlyByItsButton()
    {
        QFETCH(QString, how);
        QFETCH(int, reports);
        ScreenHarness screen;
        // This test runs in English.
        screen.state().toggleLocale();
        openBusiness(screen);
        openShop(screen);
        screen.click(screen.find(u"consumer_report"_s));
        QObject *dialog = screen.window()->findChild<QObject *>(u"complaint_dialog"_s);
        QVERIFY(dialog && QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, 10000));
        QCOMPARE(screen.find(u"complaint_text"_s)->property("placeholderText").toString(),
            u"e.g. no soy sauce, extra chilli"_s);
        expectReadable(screen);
        if (how == u"file")
            screen.click(screen.find(u"complaint_file"_s));
        else if (how == u"close")
            screen.click(screen.find(u"complaint_close"_s));
        else
            QTest::keyClick(screen.window(), Qt::Key_Escape);
        // Each way out must close the dialog before the report count is read.
        QVERIFY(QTest::qWaitFor([dialog] { return !dialog->property("visible").toBool(); }, 10000));
        screen.settle();
        QCOMPARE(screen.state().reports().size(), reports);
        QCOMPARE(shown(screen.find(u"notice_bar"_s)), reports == 1);
        if (reports)
            QCOMPARE(textOf(screen.find(u"notice_text"_s)), u"The complaint is recorded. Orvo will review it."_s);
    }

    void orderGoesToThePayScreen()
    {
        ScreenHarness screen;
        openBusiness(screen);
        QVERIFY(!screen.state().addItem(u"b_1"_s, sugar, samplePhoto(Qt::darkRed), 2.5));
        openShop(screen);
        // By keyboard: focus the Order button and press Enter.
        screen.find(u"order_item_1"_s)->forceActiveFocus(Qt::TabFocusReason);
        // Return on the focused Order button pushes the pay screen.
        QTest::keyClick(screen.window(), Qt::Key_Return);
        QVERIFY(screen.waitForStack());
        QCOMPARE(current(screen), u"pay_screen"_s);
        // The booking is goods, carrying the item's title and price and no detail.
        QVERIFY(screen.state().booking());
        QCOMPARE(screen.state().booking()->kind(), BookKind::goods);
        QCOMPARE(screen.state().booking()->title(), sugar);
        QCOMPARE(screen.state().booking()->amountUsd(), 2.5);
        QVERIFY(screen.state().booking()->detail().isEmpty());
    }

    // A price no payment code can carry is refused on the pay screen, not drawn as a code.
    void priceNoCodeCanCarryIsRefusedAtPayment()
    {
        ScreenHarness screen;
        screen.state().toggleLocale();
        openBusiness(screen);
        // The item rules accept 1e12, and the shop shows it in full: 1e12 times 4100 gives
        // 4100000000000000 riel.
        QVERIFY(!screen.state().addItem(u"b_1"_s, sugar, samplePhoto(Qt::darkBlue), 1e12));
        openShop(screen);
        QCOMPARE(textOf(screen.find(u"item_price_line"_s)), u"$1000000000000.00 · ៛4100000000000000"_s);
        screen.click(screen.find(u"order_item_1"_s));
        QVERIFY(screen.waitForStack());
        // The default rail is aba; the 280 ms advance lets the pay screen's wait pass.
        QCOMPARE(screen.state().railId(), u"aba"_s);
        screen.fakes().scheduler.advance(280ms);
        // The controller is found by type in the window, and codeLands must succeed before its
        // error text is read.
        auto *pay = screen.window()->findChild<PayController *>();
        QVERIFY(pay && codeLands(*pay));
        QCOMPARE(pay->errorText(), u"Enter a valid amount."_s);
    }

    void addItemWithAPhoto()
    {
        ScreenHarness screen;
        openBusiness(screen);
        openShop(screen);
        screen.click(screen.find(u"add_item"_s));
        QVERIFY(screen.waitForStack());
        QCOMPARE(current(screen), u"add_item_screen"_s);
        FakePhotoPicker &picker = screen.fakes().photos;
        expectReadable(screen);

        // By keyboard: the photo box opens the chooser with Enter; a second press while it is open does not.
        QQuickItem *box = screen.find(u"item_photo"_s);
        box->forceActiveFocus(Qt::TabFocusReason);
        // Return opens the chooser, and the click while it is open is not counted, so openCount
        // stays at 1.
        QTest::keyClick(screen.window(), Qt::Key_Return);
        screen.click(box);
        QCOMPARE(picker.openCount(), 1);
        const QByteArray photo = samplePhoto(QColor(40, 120, 90));
        picker.choose(photo);
        screen.settle();
        QVERIFY(shown(screen.find(u"item_photo_preview"_s)));
        // The chosen photo shows as a preview once its image reaches Ready.
        QVERIFY(photoLanded(screen.find(u"item_photo_preview"_s), imageReady));

        // A file too large, one that cannot be read and an empty one leave the photo as it was and say why.
        const QList<std::pair<PhotoPicker::Pick, QString>> refused {
            { { PhotoPicker::Outcome::tooLarge, {} }, u"រូបនេះធំជាង 20 MB។"_s },
            { { PhotoPicker::Outcome::unreadable, {} }, u"មិនអាចអានឯកសាររូបនេះបានទេ។"_s },
            { { PhotoPicker::Outcome::picked, {} }, u"ឯកសាររូបនេះទទេ។"_s },
        };
        // Each refusal replaces the problem line and keeps the earlier preview; an empty picked
        // file has a message of its own, apart from unreadable.
        for (const auto &[pick, sentence] : refused) {
            screen.click(box);
            QVERIFY(picker.answer(pick));
            screen.settle();
            QCOMPARE(textOf(screen.find(u"item_photo_problem"_s)), sentence);
            QVERIFY(shown(screen.find(u"item_photo_preview"_s)));
        }
        expectReadable(screen);
        // The problem line follows the language switch.
        screen.state().toggleLocale();
        screen.settle();
        QCOMPARE(textOf(screen.find(u"item_photo_problem"_s)), u"This photo file is empty."_s);
        // Cancelling changes nothing.
        screen.click(box);
        picker.cancel();
        screen.settle();
        QCOMPARE(textOf(screen.find(u"item_photo_problem"_s)), u"This photo file is empty."_s);

        type(screen, u"item_description"_s, u"Palm sugar"_s);
        // Blanks around the price are accepted, so it reads as 3.
        type(screen, u"item_price"_s, u" 3 "_s);
        screen.click(screen.find(u"save_item"_s));
        // Photo and price are valid, so English-only text gets the Khmer error and nothing is
        // stored.
        QCOMPARE(textOf(screen.find(u"item_error"_s)), u"Product information must include Khmer."_s);
        QVERIFY(screen.state().shopItems().isEmpty());
        expectReadable(screen);

        type(screen, u"item_description"_s, u"  "_s + sugar);
        screen.find(u"item_price"_s)->forceActiveFocus(Qt::TabFocusReason);
        // Return in the price field saves, trims the title and returns to the shop, where the item
        // holds the chosen bytes unchanged.
        QTest::keyClick(screen.window(), Qt::Key_Return);
        QVERIFY(screen.waitForStack());
        QCOMPARE(current(screen), u"shop_screen"_s);
        QCOMPARE(screen.state().shopItems().size(), 1);
        const ShopItem &item = screen.state().shopItems().constFirst();
        QCOMPARE(item.title(), sugar);
        QCOMPARE(item.priceUsd(), 3.0);
        QCOMPARE(item.photo(), photo);
        QVERIFY(shown(screen.find(u"shop_item_item_1"_s)));
        QVERIFY(photoLanded(screen.find(u"shop_item_item_1"_s), imageReady));
    }

    void saveWithoutAPhotoAsksForOne()
    {
        ScreenHarness screen;
        screen.push(u"sellers/AddItemScreen.qml"_s, { { u"businessId"_s, u"b_1"_s } });
        type(screen, u"item_description"_s, u"Palm sugar"_s);
        type(screen, u"item_price"_s, u"abc"_s);
        // With no photo and an unreadable price the general item message shows, the screen stays,
        // and the typed description is kept.
        screen.click(screen.find(u"save_item"_s));
        QCOMPARE(textOf(screen.find(u"item_error"_s)), u"បន្ថែមរូប ការពិពណ៌នាខ្លី និងតម្លៃ។"_s);
        QCOMPARE(current(screen), u"add_item_screen"_s);
        QCOMPARE(textOf(screen.find(u"item_description"_s)), u"Palm sugar"_s);
        expectReadable(screen);
    }

    void photoChosenAfterTheScreenClosedIsDropped()
    {
        ScreenHarness screen;
        screen.push(u"sellers/AddItemScreen.qml"_s, { { u"businessId"_s, u"b_1"_s } });
        // The chooser is left open while the page is popped; the late choice is dropped and no
        // item is stored.
        screen.click(screen.find(u"item_photo"_s));
        screen.click(screen.find(u"back_button"_s));
        QVERIFY(screen.waitForStack());
        screen.fakes().photos.choose(samplePhoto(Qt::gray));
        screen.settle();
        QVERIFY(screen.state().shopItems().isEmpty());
    }

    // The real chooser (the toolkit's own where the platform has none): choosing a file reads it off the UI thread.
    void systemChooserReadsTheChosenFile()
    {
        ScreenHarness screen;
        QTemporaryDir dir;
        QFile file(dir.filePath(u"photo.png"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("png bytes");
        file.close();
        QQuickItem *page = screen.push(u"sellers/AddItemScreen.qml"_s, { { u"businessId"_s, u"b_1"_s } });
        // The real picker creates the toolkit's file dialog as a child of the page it is given.
        QtPhotoPicker picker;
        std::optional<PhotoPicker::Pick> result;
        picker.pick(page, [&result](const PhotoPicker::Pick &pick) { result = pick; });
        QObject *dialog = nullptr;
        // The dialog is found by class name among the page's children; the last match is kept.
        for (QObject *child : page->findChildren<QObject *>()) {
            if (child->inherits("QQuickFileDialog"))
                dialog = child;
        }
        QVERIFY(dialog);
        // Only four image extensions are offered, and the dialog is parented to the harness
        // window.
        QCOMPARE(
            dialog->property("nameFilters").toStringList(), QStringList { u"images (*.jpg *.jpeg *.png *.webp)"_s });
        QCOMPARE(dialog->property("parentWindow").value<QWindow *>(), screen.window());
        // Choose in the toolkit's own chooser, as a click on the file would.
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(dir.path()));
        // The dialog's own chooser sits under the window, not the page, and is found by class
        // name.
        QObject *chooser = nullptr;
        for (QObject *child : screen.window()->findChildren<QObject *>()) {
            if (child->inherits("QQuickFileDialogImpl"))
                chooser = child;
        }
        QVERIFY(chooser);
        // Setting selectedFile and then invoking accept does what a click on the file would.
        chooser->setProperty("selectedFile", QUrl::fromLocalFile(file.fileName()));
        QMetaObject::invokeMethod(dialog, "accept");
        // The callback runs later, once the file is read, so the test waits for it.
        QVERIFY(QTest::qWaitFor([&result] { return result.has_value(); }, 10000));
        QCOMPARE(result->outcome, PhotoPicker::Outcome::picked);
        QCOMPARE(result->bytes, QByteArray("png bytes"));

        result.reset();
        // A second pick makes a new dialog, which is looked up again; rejecting it yields
        // cancelled.
        picker.pick(page, [&result](const PhotoPicker::Pick &pick) { result = pick; });
        dialog = nullptr;
        for (QObject *child : page->findChildren<QObject *>()) {
            if (child->inherits("QQuickFileDialog"))
                dialog = child;
        }
        QVERIFY(dialog);
        QMetaObject::invokeMethod(dialog, "reject");
        QVERIFY(QTest::qWaitFor([&result] { return result.has_value(); }, 10000));
        QCOMPARE(result->outcome, PhotoPicker::Outcome::cancelled);
    }
};

QTEST_MAIN(TestSellerScreens)
#include "tst_sellerscreens.moc"
