/*
 * Takes screenshots of the chat screen for each row from addScreenshotRows, with each row giving a
 * width and a locale. First an empty kitchen chat is pushed. Then a business the user owns is
 * pushed, with a five-message exchange between both sides. Each view must draw with no overflowing
 * text before its picture is saved under the row's data tag. The owner listing is added before
 * either push, so that the second screen shows the reply button.
 */
#include "screenharness.h"
#include "screenshotrows.h"
#include "staterecords.h"

#include <QQuickWindow>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// Draws a chat as a person sees it, empty and with both sides, and keeps the pictures for review.
class TestChatShots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ScreenHarness::prepareProcess(); }

    void screens_data() { addScreenshotRows(); }

    void screens()
    {
        // Both columns are defined by addScreenshotRows; only the height stays fixed at 720.
        QFETCH(int, width);
        QFETCH(bool, english);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        ScreenHarness screen(width, 720);
        QVERIFY(screen.loaded());
        if (english)
            screen.state().toggleLocale();
        StateRecords records(screen.state());
        // Listing b_1 as the user's own business is what makes reply_chat visible at the later
        // check.
        records.businesses().append(BusinessListing(u"b_1"_s, u"pharmacy"_s, u"ហាងឱសថសុខា"_s, u"phnom_penh"_s, 8, 21,
            u"សុខា"_s, u"012 345 678"_s, 11.5564, 104.9282));
        records.notify();

        screen.push(u"sellers/ChatScreen.qml"_s,
            { { u"threadKey"_s, u"nom_banh_chok"_s },
                { u"title"_s,
                    english ? Catalog::kitchenById(u"nom_banh_chok"_s)->nameEn()
                            : Catalog::kitchenById(u"nom_banh_chok"_s)->nameKm() } });
        screen.grab();
        // An empty list means no text item on screen was cut off or ran past its bounds.
        QCOMPARE(screen.overflowingTexts(), QStringList());
        screen.saveScreenshot(u"chat-empty-"_s + tag);

        // The owner's view of a conversation: both sides, Khmer with subscripts and vowel signs, a long message.
        KivoState &state = screen.state();
        // 10:00 local time at UTC+7, within the listing's 8–21 hours, followed by a 150 s wait
        // before the first answer.
        screen.fakes().clock.setUtc(QDateTime(QDate(2026, 3, 9), QTime(10, 0), QTimeZone(7 * 3600)));
        state.sendMessage(false, u"b_1"_s, u"ជម្រាបសួរ! តើហាងមានថ្នាំបន្ថយក្ដៅសម្រាប់ក្មេងទេ?"_s);
        screen.fakes().clock.advance(150s);
        state.sendMessage(true, u"b_1"_s, u"មាន។ ប៉ារ៉ាសេតាម៉ុលទឹកសម្រាប់កុមារ ៣ ដប។"_s);
        state.sendMessage(false, u"b_1"_s, u"Great, could you deliver two bottles to Toul Tom Poung this afternoon?"_s);
        state.sendMessage(true, u"b_1"_s,
            u"Yes. Our rider leaves at two o'clock and takes about twenty minutes to reach Toul Tom Poung; please have "
            u"someone at the door to receive the bottles. អរគុណច្រើន!"_s);
        state.sendMessage(false, u"b_1"_s, u"ok"_s);
        // The owner's chat is pushed on top of the empty one, so the next grab shows it.
        screen.push(u"sellers/ChatScreen.qml"_s, { { u"threadKey"_s, u"b_1"_s }, { u"title"_s, u"ហាងឱសថសុខា"_s } });
        screen.grab();
        QVERIFY(screen.find(u"reply_chat"_s)->isVisible());
        QCOMPARE(screen.overflowingTexts(), QStringList());
        screen.saveScreenshot(u"chat-"_s + tag);
    }
};

QTEST_MAIN(TestChatShots)
#include "tst_chatshots.moc"
