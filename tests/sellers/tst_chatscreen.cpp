/*
 * Drives the chat screen in a real Quick window through ScreenHarness. It pushes QML screens,
 * types and clicks as a person would, and reads back both the shared state and the laid-out items.
 * Helpers find the message bubbles by walking the thread's item tree, map their boxes into window
 * coordinates, and sort them top to bottom. That lets tests check which side a bubble sits on,
 * which bubbles are wholly in sight, and how many delegates exist. A long-thread test scrolls by
 * keyboard to check when the view follows new messages. A data-driven test runs an accessibility
 * audit across locales and states.
 */
#include "accessibilityaudit.h"
#include "itemtext.h"
#include "screenharness.h"
#include "staterecords.h"

#include <QAccessible>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {
QQuickItem *topScreen(const ScreenHarness &screen)
{
    // The harness's root stack exposes the screen on top as its currentItem.
    return screen.find(u"root_stack"_s)->property("currentItem").value<QQuickItem *>();
}

void setLocal(FakeClock &clock, QTime time)
{
    // Sets the clock to a local time at UTC+7 (7 × 3600 s).
    clock.setUtc(QDateTime(QDate(2026, 3, 9), time, QTimeZone(7 * 3600)));
}

void addBusiness(KivoState &state, const QString &id, const QString &name)
{
    StateRecords records(state);
    // The listing makes the signed-in user the owner of id, which is what shows the reply button
    // on that chat.
    records.businesses().append(BusinessListing(
        id, u"pharmacy"_s, name, u"phnom_penh"_s, 8, 21, u"Sokha"_s, u"012345678"_s, 11.5564, 104.9282));
    records.notify();
}

QQuickItem *openChat(ScreenHarness &screen, const QString &key, const QString &title)
{
    return screen.push(u"sellers/ChatScreen.qml"_s, { { u"threadKey"_s, key }, { u"title"_s, title } });
}

/// Types @p text into the message field key by key, as a person does.
void type(ScreenHarness &screen, const QString &text)
{
    // Focus must be in the field before the key events, because they go to the window and reach
    // whatever item has focus.
    screen.find(u"chat_field"_s)->forceActiveFocus(Qt::TabFocusReason);
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, screen.window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

/// A drawing window lays out when it draws, and the thread follows its end once laid out: draw until both are done.
void draw(ScreenHarness &screen)
{
    // The three grabs are a fixed count; the comment above says why several draws are needed.
    for (int i = 0; i < 3; ++i)
        screen.grab();
}

struct Bubble
{
    // The text item inside the bubble; its parent item is the bubble itself.
    QQuickItem *text;
    QRectF box; // in the window
};

/// The message bubbles the thread has made, top to bottom, whether or not they are in sight.
QList<Bubble> bubbles(const ScreenHarness &screen)
{
    // Only items that exist are found. A list that makes delegates on demand yields just the ones
    // it has built, which is what the bubble-count checks rely on.
    QQuickItem *thread = screen.find(u"chat_thread"_s);
    QList<Bubble> found;
    // std::function gives the lambda a name it can call itself through, so it can walk the tree
    // recursively.
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (item->objectName() == u"message_text"_s && item->isVisible()) {
            QQuickItem *bubble = item->parentItem();
            // The parent's own rectangle is mapped to the scene so that boxes from different
            // delegates can be compared.
            found.append({ item, bubble->mapRectToScene(QRectF(0, 0, bubble->width(), bubble->height())) });
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(thread);
    // Item-tree order is not screen order, so the bubbles are sorted by their top edge.
    std::sort(found.begin(), found.end(), [](const Bubble &a, const Bubble &b) { return a.box.top() < b.box.top(); });
    return found;
}

/// The texts of the bubbles wholly in sight.
QStringList textsInSight(const ScreenHarness &screen)
{
    QQuickItem *thread = screen.find(u"chat_thread"_s);
    const QRectF view = thread->mapRectToScene(QRectF(0, 0, thread->width(), thread->height()));
    QStringList texts;
    for (const Bubble &bubble : bubbles(screen)) {
        // A bubble only partly in view does not count, so a bubble taller than the view is never
        // listed.
        if (view.contains(bubble.box))
            texts.append(textOf(bubble.text));
    }
    return texts;
}

void fillThread(KivoState &state, const QString &key, int count)
{
    for (int n = 1; n <= count; ++n) {
        // Every third message is long enough to wrap. For example, n = 3 is a long customer
        // message and n = 1000 is a short business one.
        const QString text = n % 3 == 0 ? u"Message %1: a longer one that wraps onto a second line in a narrow window"_s
                                        : u"Message %1"_s;
        // Even numbers come from the business, so the sides alternate.
        state.sendMessage(n % 2 == 0, key, text.arg(n));
    }
}
} // namespace

class TestChatScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        ScreenHarness::prepareProcess();
        // Active accessibility lets accessibleName and the audit read names from the items.
        QAccessible::setActive(true);
    }

    void theDeskTileAndTheMenuOpenTheKitchensChat()
    {
        ScreenHarness screen;
        screen.push(u"food/HomeScreen.qml"_s);
        // Advancing the fake scheduler by the catalogue's load delay makes the desk tiles exist
        // before the click.
        screen.fakes().scheduler.advance(Catalog::loadDelay);
        draw(screen);
        screen.click(screen.find(u"kitchen_chat_nom_banh_chok"_s));
        QVERIFY(screen.waitForStack());
        QQuickItem *chat = topScreen(screen);
        QCOMPARE(chat->objectName(), u"chat_screen"_s);
        QCOMPARE(chat->property("threadKey").toString(), u"nom_banh_chok"_s);
        QCOMPARE(chat->property("title").toString(), Catalog::kitchenById(u"nom_banh_chok"_s)->nameKm());
        // Nothing has been toggled yet, so the default texts are Khmer.
        QCOMPARE(textOf(screen.find(u"chat_empty"_s)), u"មិនទាន់មានសារ។ អាចសរសេរបានតាំងពីថ្ងៃដំបូង។"_s);
        QCOMPARE(textOf(screen.find(u"reply_mark_text"_s)), u"ឆ្លើយរហ័ស · 3 នាទី · ម៉ោងធ្វើការ 08–21"_s);
        // A kitchen is never the user's own: only the customer side is written here.
        QVERIFY(screen.find(u"send_chat"_s)->isVisible());
        QVERIFY(!screen.find(u"reply_chat"_s)->isVisible());

        // From here on the texts are expected in English, so the same empty-chat line is checked
        // in the other locale.
        screen.state().toggleLocale();
        screen.push(u"food/RestaurantScreen.qml"_s,
            { { u"kitchen"_s, QVariant::fromValue(*Catalog::kitchenById(u"pork_rice"_s)) } });
        screen.click(screen.find(u"menu_chat"_s));
        QVERIFY(screen.waitForStack());
        chat = topScreen(screen);
        QCOMPARE(chat->objectName(), u"chat_screen"_s);
        QCOMPARE(chat->property("threadKey").toString(), u"pork_rice"_s);
        QCOMPARE(chat->property("title").toString(), u"Chamkarmon pork rice"_s);
        QCOMPARE(textOf(screen.find(u"chat_empty"_s)), u"No messages yet. You can write from day one."_s);
        QVERIFY(!screen.find(u"reply_chat"_s)->isVisible());
    }

    void theFieldSendsTrimmedTextAndEmptiesItself()
    {
        // A narrow 480 × 720 window, so long messages must wrap within it.
        ScreenHarness screen(480, 720);
        screen.state().toggleLocale();
        openChat(screen, u"pork_rice"_s, u"Chamkarmon pork rice"_s);
        QQuickItem *field = screen.find(u"chat_field"_s);

        type(screen, u"  Is the rice ready? "_s);
        screen.click(screen.find(u"send_chat"_s));
        QCOMPARE(screen.state().messages().size(), 1);
        QCOMPARE(screen.state().messages().constFirst().text(), u"Is the rice ready?"_s);
        QCOMPARE(textOf(field), QString());
        // After sending, focus stays in the field so the next message can be typed right away.
        QVERIFY(field->hasActiveFocus());
        QVERIFY(!screen.find(u"chat_empty"_s)->isVisible());

        // Blank: nothing is sent, and the field is emptied all the same.
        type(screen, u"    "_s);
        screen.click(screen.find(u"send_chat"_s));
        QCOMPARE(screen.state().messages().size(), 1);
        QCOMPARE(textOf(field), QString());

        // Enter sends as the Send button does.
        type(screen, u"សួស្ដី"_s);
        QTest::keyClick(screen.window(), Qt::Key_Return);
        draw(screen);
        QCOMPARE(screen.state().messages().size(), 2);
        QCOMPARE(screen.state().messages().constLast().text(), u"សួស្ដី"_s);
        QCOMPARE(textOf(field), QString());

        // The customer's messages stand on the right, within the window, however long.
        screen.state().sendMessage(false, u"pork_rice"_s, QString(20000, u'ក'));
        draw(screen);
        QQuickItem *thread = screen.find(u"chat_thread"_s);
        // The view is measured between draws so that the layout has settled before the bubbles are
        // read.
        const QRectF view = thread->mapRectToScene(QRectF(0, 0, thread->width(), thread->height()));
        draw(screen);
        const QList<Bubble> shown = bubbles(screen);
        QVERIFY(!shown.isEmpty());
        for (const Bubble &bubble : shown) {
            QVERIFY(bubble.box.left() >= view.left() + 48);
            // Customer bubbles keep at least 48 px free on the left and are pinned 16 px from the
            // right edge.
            QCOMPARE(bubble.box.right(), view.right() - 16);
        }
        // The whole text must be kept, and its bubble may grow taller than the view instead of
        // being cut.
        QCOMPARE(textOf(shown.constLast().text).size(), 20000);
        QVERIFY(shown.constLast().box.height() > view.height());
    }

    void theOwnerAnswersAsTheBusinessAndTheMarkFollows()
    {
        ScreenHarness screen;
        screen.state().toggleLocale();
        addBusiness(screen.state(), u"b_1"_s, u"Sokha Pharmacy"_s);
        openChat(screen, u"b_1"_s, u"Sokha Pharmacy"_s);
        // No delays have been measured yet, and because the user owns b_1 the reply button is
        // shown.
        QCOMPARE(textOf(screen.find(u"reply_mark_text"_s)), u"No reply time yet · Working hours 08–21"_s);
        QVERIFY(screen.find(u"reply_chat"_s)->isVisible());

        setLocal(screen.fakes().clock, QTime(10, 0));
        type(screen, u"Do you have oral rehydration salts?"_s);
        screen.click(screen.find(u"send_chat"_s));
        // The 150 s between question and answer shows as 3 min in the mark below.
        screen.fakes().clock.advance(150s);
        // By keyboard: from the field past Send to the reply button.
        type(screen, u"Yes, three packs left."_s);
        // Two tabs move focus from the field, past Send, to the reply button; Return then sends
        // the typed text as the business.
        QTest::keyClick(screen.window(), Qt::Key_Tab);
        QTest::keyClick(screen.window(), Qt::Key_Tab);
        QVERIFY(screen.find(u"reply_chat"_s)->hasActiveFocus());
        QTest::keyClick(screen.window(), Qt::Key_Return);
        draw(screen);
        QCOMPARE(screen.state().replySeconds().value(u"b_1"_s), QList<int> { 150 });
        QCOMPARE(textOf(screen.find(u"reply_mark_text"_s)), u"Fast reply · 3 min · Working hours 08–21"_s);
        QCOMPARE(textOf(screen.find(u"chat_field"_s)), QString());

        // The business on the left, the customer on the right; each heard with its sender.
        draw(screen);
        const QList<Bubble> shown = bubbles(screen);
        QCOMPARE(shown.size(), 2);
        // The customer's bubble sits right of the window's middle and the business's sits left of
        // it.
        QVERIFY(shown.at(0).box.center().x() > screen.window()->width() / 2);
        QVERIFY(shown.at(1).box.center().x() < screen.window()->width() / 2);
        QCOMPARE(accessibleName(shown.at(0).text), u"Customer: Do you have oral rehydration salts?"_s);
        QCOMPARE(accessibleName(shown.at(1).text), u"Business: Yes, three packs left."_s);
        screen.state().toggleLocale();
        draw(screen);
        // The same item pointer is read after the locale toggle, so the accessible name must
        // update in place rather than through a rebuilt bubble.
        QCOMPARE(accessibleName(shown.at(1).text), u"អាជីវកម្ម៖ Yes, three packs left."_s);
        QCOMPARE(textOf(screen.find(u"reply_mark_text"_s)), u"ឆ្លើយរហ័ស · 3 នាទី · ម៉ោងធ្វើការ 08–21"_s);
    }

    void aLongThreadFollowsItsEndOnlyForAReaderThere()
    {
        ScreenHarness screen(480, 720);
        // The thousand messages are stored before the business is listed, so the screen opens on a
        // thread that already exists.
        fillThread(screen.state(), u"b_1"_s, 1000);
        addBusiness(screen.state(), u"b_1"_s, u"Sokha Pharmacy"_s);
        openChat(screen, u"b_1"_s, u"Sokha Pharmacy"_s);
        QQuickItem *thread = screen.find(u"chat_thread"_s);
        QCOMPARE(thread->property("count").toInt(), 1000);

        // It opens on the latest messages, with a screenful of bubbles made, not a thousand.
        QVERIFY(textsInSight(screen).contains(u"Message 1000"_s));
        // Fewer than 60 bubbles proves the list builds only around what is in sight; the count is
        // printed if the check fails.
        QVERIFY2(bubbles(screen).size() < 60, qPrintable(QString::number(bubbles(screen).size())));

        // At the end, a new message comes into sight.
        screen.state().sendMessage(false, u"b_1"_s, u"Still open?"_s);
        draw(screen);
        QCOMPARE(textsInSight(screen).constLast(), u"Still open?"_s);

        // A reader further up stays where they are.
        thread->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(screen.window(), Qt::Key_Home);
        draw(screen);
        QVERIFY(textsInSight(screen).contains(u"Message 1"_s));
        QTest::keyClick(screen.window(), Qt::Key_PageDown);
        draw(screen);
        // The scroll position is recorded so that it can be compared after a new message arrives
        // while reading.
        const double readingAt = thread->property("contentY").toDouble();
        const QStringList reading = textsInSight(screen);
        QVERIFY(!reading.contains(u"Message 1"_s));
        screen.state().sendMessage(true, u"b_1"_s, u"Yes, until nine."_s);
        draw(screen);
        // A reader away from the end must keep the same contentY and the same bubbles in sight.
        QCOMPARE(thread->property("contentY").toDouble(), readingAt);
        QCOMPARE(textsInSight(screen), reading);
        QVERIFY(bubbles(screen).size() < 60);

        // Back at the end by keyboard, the next message is followed again.
        QTest::keyClick(screen.window(), Qt::Key_End);
        draw(screen);
        QCOMPARE(textsInSight(screen).constLast(), u"Yes, until nine."_s);
        screen.state().sendMessage(false, u"b_1"_s, u"Thank you"_s);
        draw(screen);
        QCOMPARE(textsInSight(screen).constLast(), u"Thank you"_s);
        // A shorter window keeps the end in sight too.
        screen.resize(480, 520);
        draw(screen);
        QCOMPARE(textsInSight(screen).constLast(), u"Thank you"_s);
        // One Up step leaves the end, so "Thank you" goes out of full sight.
        QTest::keyClick(screen.window(), Qt::Key_Up);
        draw(screen);
        QVERIFY(!textsInSight(screen).contains(u"Thank you"_s));
    }

    void everyStateIsReadable_data()
    {
        QTest::addColumn<bool>("khmer");
        QTest::addColumn<bool>("withMessages");
        QTest::addRow("empty, Khmer") << true << false;
        QTest::addRow("empty, English") << false << false;
        QTest::addRow("both sides, Khmer") << true << true;
        QTest::addRow("both sides, English") << false << true;
    }

    void everyStateIsReadable()
    {
        QFETCH(bool, khmer);
        QFETCH(bool, withMessages);
        ScreenHarness screen(480, 720);
        // Khmer is the default locale, so only the English rows toggle.
        if (!khmer)
            screen.state().toggleLocale();
        addBusiness(screen.state(), u"b_1"_s, u"ហាងឱសថសុខា"_s);
        if (withMessages) {
            screen.state().sendMessage(false, u"b_1"_s, u"តើមានថ្នាំបន្ថយក្ដៅទេ?"_s);
            screen.state().sendMessage(true, u"b_1"_s, u"មាន! Yes, we do."_s);
        }
        QVERIFY(openChat(screen, u"b_1"_s, u"ហាងឱសថសុខា"_s));
        const QStringList problems = accessibilityProblems(screen.window());
        // Every problem the audit finds is joined into the failure message.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
};

// A full application is needed here because the tests create and draw windows.
QTEST_MAIN(TestChatScreen)
#include "tst_chatscreen.moc"
