/*
 * Tests the chat data kept by the shared state, using a fake platform and clock. Each test builds
 * a fresh state with two listed businesses. It then checks four things: how reply delays are
 * measured and turned into the reply mark line, how sent text is trimmed and stored, how messages
 * are grouped into threads, and how ownership drives the chat controller. Messages are sent
 * straight into the state or through a ChatController, and the results are read back through
 * messages(), thread(), replySeconds() and the mark model.
 */
#include "core/state.h"
#include "fakeplatform.h"
#include "food/replymark.h"
#include "sellers/chatcontroller.h"
#include "staterecords.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// UTC+7 expressed in seconds (25200); every clock setting below is read as local time at this
// offset.
constexpr int localOffset = 7 * 3600;

/// Sets the fake clock to @p hhmmss local time on one day.
void setLocal(FakeClock &clock, const QString &hhmmss)
{
    // The format is picked by length: "10:00" has 5 characters and is parsed as HH:mm, while
    // "10:02:30" is parsed as HH:mm:ss.
    const QTime time = QTime::fromString(hhmmss, hhmmss.size() == 5 ? u"HH:mm"_s : u"HH:mm:ss"_s);
    clock.setUtc(QDateTime(QDate(2026, 3, 9), time, QTimeZone(localOffset)));
}

BusinessListing business(const QString &id)
{
    // The hours 8 and 21 given here are what the expected marks show as "Working hours 08–21".
    return BusinessListing(
        id, u"pharmacy"_s, u"Sokha Pharmacy"_s, u"phnom_penh"_s, 8, 21, u"Sokha"_s, u"012345678"_s, 11.5564, 104.9282);
}

QString replyMarkLine(KivoState &state, const QString &key)
{
    // Builds a standalone mark model for one thread, setting the key before the state, and returns
    // its current line of text.
    ReplyMarkModel mark;
    mark.setThreadKey(key);
    mark.setState(&state);
    return mark.text();
}
} // namespace

class TestChat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Runs before every test function, so each test starts with a new fake platform and a
        // state with no messages.
        fakes = std::make_unique<FakePlatform>();
        state = std::make_unique<KivoState>(fakes->platform());
        // The expected texts in this file are English, so one toggle away from the default locale
        // is needed.
        state->toggleLocale();
        StateRecords records(*state);
        // Both listings become the user's own businesses; ownsOnlyTheUsersBusinesses relies on
        // this list.
        records.businesses() = { business(u"b_1"_s), business(u"b_2"_s) };
        // Edits made through StateRecords only take effect once notify() is called.
        records.notify();
    }

    // Each step is "c" (customer) or "b" (business), the local time, and optionally another thread than b_1.
    void replyDelays_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("delays");
        QTest::addColumn<QString>("mark");
        QTest::addRow("answered after 150 s") << QStringList { u"c 10:00:00"_s, u"b 10:02:30"_s } << QList<int> { 150 }
                                              << u"Fast reply · 3 min · Working hours 08–21"_s;
        QTest::addRow("from the latest question") << QStringList { u"c 10:00"_s, u"c 10:04"_s, u"b 10:05"_s }
                                                  << QList<int> { 60 } << u"Fast reply · 1 min · Working hours 08–21"_s;
        QTest::addRow("two replies, one delay") << QStringList { u"c 10:00"_s, u"b 10:01"_s, u"b 10:09"_s }
                                                << QList<int> { 60 } << u"Fast reply · 1 min · Working hours 08–21"_s;
        QTest::addRow("asked after closing") << QStringList { u"c 21:30"_s, u"b 21:31"_s } << QList<int>()
                                             << u"No reply time yet · Working hours 08–21"_s;
        QTest::addRow("asked at opening") << QStringList { u"c 08:00"_s, u"b 08:06"_s } << QList<int> { 360 }
                                          << u"Slow reply · 6 min · Working hours 08–21"_s;
        QTest::addRow("no question to answer")
            << QStringList { u"b 10:00"_s } << QList<int>() << u"No reply time yet · Working hours 08–21"_s;
        QTest::addRow("a question in another thread") << QStringList { u"c 10:00 b_2"_s, u"b 10:01"_s } << QList<int>()
                                                      << u"No reply time yet · Working hours 08–21"_s;
        QTest::addRow("two exchanges, averaged")
            << QStringList { u"c 10:00"_s, u"b 10:01"_s, u"c 10:10"_s, u"b 10:15"_s } << QList<int> { 60, 300 }
            << u"Fast reply · 3 min · Working hours 08–21"_s;
    }

    // Each step sets the fake clock, then sends. The third part of a step names the thread,
    // defaulting to b_1. For example, "c 10:00" and "c 10:04" followed by "b 10:05" gives a single
    // delay of 60 s, because it is measured from the latest question. Two delays of 60 and 300
    // average to 180 s, shown as 3 min.
    void replyDelays()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, delays);
        QFETCH(QString, mark);
        for (const QString &step : steps) {
            const QStringList parts = step.split(u' ');
            setLocal(fakes->clock, parts.at(1));
            state->sendMessage(parts.at(0) == u"b"_s, parts.value(2, u"b_1"_s), u"message at "_s + parts.at(1));
        }
        // Only b_1's measured delays are checked. A question sent to b_2 or after closing time
        // adds no entry.
        QCOMPARE(state->replySeconds().value(u"b_1"_s), delays);
        QCOMPARE(replyMarkLine(*state, u"b_1"_s), mark);
        // Every step is still stored as a message, including those that produce no delay.
        QCOMPARE(state->messages().size(), steps.size());
    }

    void sendingKeepsTheTrimmedTextWhole_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addRow("padded") << u"  hello "_s << u"hello"_s;
        QTest::addRow("only spaces") << u"   "_s << QString();
        QTest::addRow("tabs and new lines") << u"\t\n "_s << QString();
        QTest::addRow("empty") << QString() << QString();
        // Coeng subscripts and vowel signs are combining marks: nothing of them may be lost or split.
        QTest::addRow("khmer with combining marks")
            << u" សួស្ដី! ខ្ញុំចង់បញ្ជាទិញនំបញ្ចុក ២ ចាន។ "_s << u"សួស្ដី! ខ្ញុំចង់បញ្ជាទិញនំបញ្ចុក ២ ចាន។"_s;
        QTest::addRow("20,000 characters") << QString(20000, u'ក') << QString(20000, u'ក');
    }

    void sendingKeepsTheTrimmedTextWhole()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        setLocal(fakes->clock, u"09:15:00"_s);
        QSignalSpy changed(state.get(), &KivoState::changed);
        state->sendMessage(false, u"pork_rice"_s, typed);
        // Blank input stores nothing and must not emit changed at all.
        if (stored.isEmpty()) {
            QCOMPARE(changed.count(), 0);
            QVERIFY(state->messages().isEmpty());
            return;
        }
        QCOMPARE(changed.count(), 1);
        QCOMPARE(state->messages().size(), 1);
        const ChatMessage &message = state->messages().constFirst();
        QCOMPARE(message.text(), stored);
        QCOMPARE(message.threadKey(), u"pork_rice"_s);
        QVERIFY(!message.fromBusiness());
        // The stored time is the fake clock's local time, so it must read 09:15.
        QCOMPARE(message.sentAt(), fakes->clock.nowLocal());
        QCOMPARE(message.sentAt().time(), QTime(9, 15));
    }

    void aKitchenKeepsItsCatalogueMarkWithoutMeasurements()
    {
        setLocal(fakes->clock, u"10:00"_s);
        state->sendMessage(false, u"pork_rice"_s, u"Is the rice ready?"_s);
        // A customer question to a kitchen records no measured delay, yet replySecondsFor still
        // returns 900 for that key.
        QVERIFY(state->replySeconds().isEmpty());
        QCOMPARE(state->replySecondsFor(u"pork_rice"_s), std::optional<int>(900));
    }

    void threadsAreTheirOwnMessagesOldestFirst()
    {
        state->sendMessage(false, u"b_1"_s, u"one"_s);
        state->sendMessage(false, u"b_2"_s, u"elsewhere"_s);
        state->sendMessage(true, u"b_1"_s, u"two"_s);
        // The b_2 message is left out, and the two b_1 messages keep their send order.
        const QList<ChatMessage> thread = state->thread(u"b_1"_s);
        QCOMPARE(thread.size(), 2);
        QCOMPARE(thread.at(0).text(), u"one"_s);
        QCOMPARE(thread.at(1).text(), u"two"_s);
        QVERIFY(thread.at(1).fromBusiness());
        QVERIFY(state->thread(u"nom_banh_chok"_s).isEmpty());
    }

    void ownsOnlyTheUsersBusinesses()
    {
        QVERIFY(state->owns(u"b_1"_s));
        QVERIFY(state->owns(u"b_2"_s));
        QVERIFY(!state->owns(u"b_3"_s));
        QVERIFY(!state->owns(u"nom_banh_chok"_s));
        QVERIFY(!state->owns(QString()));
        // After signing out, no business is owned any more, including ones that were listed.
        state->signOut();
        QVERIFY(!state->owns(u"b_1"_s));
    }

    void theControllerFollowsOwnershipAndSendsIntoItsThread()
    {
        ChatController chat;
        // b_3 is not yet listed, so the controller starts out unowned.
        chat.setThreadKey(u"b_3"_s);
        chat.setState(state.get());
        QVERIFY(!chat.owned());
        QSignalSpy owned(&chat, &ChatController::ownedChanged);
        StateRecords records(*state);
        records.businesses().append(business(u"b_3"_s));
        records.notify();
        // Listing b_3 afterwards must flip ownership with exactly one ownedChanged emission.
        QCOMPARE(owned.count(), 1);
        QVERIFY(chat.owned());

        setLocal(fakes->clock, u"11:00"_s);
        chat.send(false, u" Do you deliver? "_s);
        // The business answers 40 s after the question, which is the single delay checked below.
        fakes->clock.advance(std::chrono::seconds(40));
        chat.send(true, u"Yes"_s);
        // A blank reply is dropped, so the thread keeps 2 messages.
        chat.send(true, u"   "_s);
        QCOMPARE(state->thread(u"b_3"_s).size(), 2);
        QCOMPARE(state->replySeconds().value(u"b_3"_s), QList<int> { 40 });

        state->signOut();
        // Signing out emits ownedChanged a second time.
        QCOMPARE(owned.count(), 2);
        QVERIFY(!chat.owned());
    }

private:
    // Members are destroyed in reverse order, so the state is destroyed before the fake platform
    // it was built from.
    std::unique_ptr<FakePlatform> fakes;
    std::unique_ptr<KivoState> state;
};

// Runs without a GUI application, since only state and models are tested here.
QTEST_GUILESS_MAIN(TestChat)
#include "tst_chat.moc"
