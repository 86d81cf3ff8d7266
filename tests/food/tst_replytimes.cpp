/*
 * Checks the reply-time rules a kitchen's mark is built from: averaging measured delays, whether a
 * moment falls in working hours, how long an in-hours question waited, and how seconds, hours and
 * language become the mark's line and dot colour. The free functions are called directly with
 * fixed moments. A KivoState built over a FakePlatform supplies each kitchen's hours and typical
 * reply seconds, and ReplyMarkModel is checked to follow that state's language and to emit
 * markChanged only when what it shows changes.
 */
#include "core/state.h"
#include "fakeplatform.h"
#include "food/replymark.h"
#include "food/replytimes.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Registering std::optional with the meta-type system lets QTest data columns carry "no value" as
// a row's expected result.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {
// Builds a moment on a fixed day at a fixed offset seven hours ahead of UTC, so hour checks don't
// depend on the machine's time zone.
QDateTime local(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second), QTimeZone(7 * 3600));
}
} // namespace

class TestReplyTimes : public QObject
{
    Q_OBJECT

private:
    // Shared by all test functions; each one that needs state builds its own KivoState from it.
    FakePlatform fakes;

private Q_SLOTS:
    void averageSeconds_data()
    {
        QTest::addColumn<QList<int>>("delays");
        QTest::addColumn<std::optional<int>>("average");
        QTest::addRow("none measured") << QList<int>() << std::optional<int>();
        // 100 + 201 = 301, and 301 / 2 = 150.5 gives 150, so the average is truncated, not
        // rounded.
        QTest::addRow("rounds down") << QList<int> { 100, 201 } << std::optional<int>(150);
        QTest::addRow("one") << QList<int> { 0 } << std::optional<int>(0);
        // The two delays sum past the int range, so this row passes only if the averaging does not
        // overflow.
        QTest::addRow("large") << QList<int> { 2000000000, 2000000000 } << std::optional<int>(2000000000);
    }

    void averageSeconds()
    {
        QFETCH(QList<int>, delays);
        QFETCH(std::optional<int>, average);
        QCOMPARE(::averageSeconds(delays), average);
    }

    void isWorkingHour_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<bool>("working");
        // The opening hour counts as working, the closing hour does not: 08:00 and 20:59 are in,
        // 21:00 and 07:59 are out.
        QTest::addRow("opening hour") << local(16, 8, 0) << true;
        QTest::addRow("last minute") << local(16, 20, 59) << true;
        QTest::addRow("closing hour") << local(16, 21, 0) << false;
        QTest::addRow("before opening") << local(16, 7, 59) << false;
    }

    void isWorkingHour()
    {
        QFETCH(QDateTime, time);
        QFETCH(bool, working);
        QCOMPARE(::isWorkingHour(time, 8, 21), working);
    }

    void inHoursDelay_data()
    {
        QTest::addColumn<QDateTime>("asked");
        QTest::addColumn<QDateTime>("answered");
        QTest::addColumn<std::optional<qint64>>("delay");
        QTest::addRow("asked in hours") << local(16, 8, 0) << local(16, 8, 3, 30) << std::optional<qint64>(210);
        // Asked at 20:59 and answered at 08:00 the next day gives 11 h 1 min = 39660 s: the
        // overnight gap is counted in full, and only the question has to fall in working hours.
        QTest::addRow("answered overnight") << local(16, 20, 59) << local(17, 8, 0)
                                            << std::optional<qint64>(11 * 3600 + 60);
        // A question asked at 21:00, or an answer stamped before its question, yields no delay.
        QTest::addRow("asked at closing") << local(16, 21, 0) << local(16, 21, 1) << std::optional<qint64>();
        QTest::addRow("answer before question") << local(16, 9, 0) << local(16, 8, 59) << std::optional<qint64>();
        // 1999 ms gives 1 s, because the fraction is dropped toward zero.
        QTest::addRow("fraction toward zero") << local(16, 9, 0) << local(16, 9, 0).addMSecs(1999)
                                              << std::optional<qint64>(1);
    }

    void inHoursDelay()
    {
        QFETCH(QDateTime, asked);
        QFETCH(QDateTime, answered);
        QFETCH(std::optional<qint64>, delay);
        QCOMPARE(::inHoursDelay(asked, 8, 21, answered), delay);
    }

    void hoursAndTypicalReplyTimes()
    {
        KivoState state(fakes.platform());
        QCOMPARE(state.hoursFor(u"pork_rice"_s), std::make_pair(8, 21));
        // An unknown key falls back to 8–21 hours but has no reply time.
        QCOMPARE(state.hoursFor(u"nobody"_s), std::make_pair(8, 21));
        QCOMPARE(state.replySecondsFor(u"pork_rice"_s), std::optional<int>(900));
        QCOMPARE(state.replySecondsFor(u"old_market_cafe"_s), std::optional<int>(720));
        QCOMPARE(state.replySecondsFor(u"nobody"_s), std::optional<int>());
    }

    void replyMarkContent_data()
    {
        QTest::addColumn<std::optional<int>>("seconds");
        QTest::addColumn<bool>("km");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("dot");
        // 300 s is still fast and 301 s is slow, so the limit is inclusive at five minutes.
        QTest::addRow("fast at the limit") << std::optional<int>(300) << false
                                           << u"Fast reply · 5 min · Working hours 08–21"_s << u"#1b7f3a"_s;
        QTest::addRow("slow above it") << std::optional<int>(301) << false
                                       << u"Slow reply · 6 min · Working hours 08–21"_s << u"#b42318"_s;
        // Minutes round up: 61 s shows as 2 min, and 301 s as 6 min.
        QTest::addRow("minutes round up") << std::optional<int>(61) << false
                                          << u"Fast reply · 2 min · Working hours 08–21"_s << u"#1b7f3a"_s;
        QTest::addRow("zero") << std::optional<int>(0) << false << u"Fast reply · 0 min · Working hours 08–21"_s
                              << u"#1b7f3a"_s;
        QTest::addRow("pork rice") << std::optional<int>(900) << false
                                   << u"Slow reply · 15 min · Working hours 08–21"_s << u"#b42318"_s;
        QTest::addRow("none yet") << std::optional<int>() << false << u"No reply time yet · Working hours 08–21"_s
                                  << u"#8a6a2f"_s;
        QTest::addRow("khmer fast") << std::optional<int>(180) << true << u"ឆ្លើយរហ័ស · 3 នាទី · ម៉ោងធ្វើការ 08–21"_s
                                    << u"#1b7f3a"_s;
        QTest::addRow("khmer none") << std::optional<int>() << true << u"មិនទាន់មានពេលឆ្លើយ · ម៉ោងធ្វើការ 08–21"_s
                                    << u"#8a6a2f"_s;
    }

    void replyMarkContent()
    {
        QFETCH(std::optional<int>, seconds);
        QFETCH(bool, km);
        QFETCH(QString, line);
        QFETCH(QString, dot);
        const ReplyMarkContent content = ::replyMarkContent(seconds, 8, 21, km);
        QCOMPARE(content.line, line);
        QCOMPARE(content.dot.name(), dot);
        // Every line has to join the hours with an en dash (U+2013), not a hyphen.
        QVERIFY(content.line.contains(QChar(0x2013)));
    }

    void hoursBelowTenGetALeadingZero()
    {
        // Single-digit hours are padded to two digits on both sides of the dash.
        QCOMPARE(::replyMarkContent(std::nullopt, 7, 9, false).line, u"No reply time yet · Working hours 07–09"_s);
    }

    void replyMarkFollowsTheLanguage()
    {
        KivoState state(fakes.platform());
        ReplyMarkModel mark;
        // The key is set before the state, and the text is read only once both are set.
        mark.setThreadKey(u"pork_rice"_s);
        mark.setState(&state);
        // A fresh state starts in Khmer, so the first text is the Khmer line.
        QCOMPARE(mark.text(), u"ឆ្លើយយឺត · 15 នាទី · ម៉ោងធ្វើការ 08–21"_s);
        QSignalSpy changed(&mark, &ReplyMarkModel::markChanged);
        state.toggleLocale();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(mark.text(), u"Slow reply · 15 min · Working hours 08–21"_s);
        state.setNote(u"x"_s); // nothing the mark shows: no change signal
        QCOMPARE(changed.count(), 1);
        mark.setThreadKey(u"somewhere"_s);
        QCOMPARE(mark.text(), u"No reply time yet · Working hours 08–21"_s);
        // QColor parses the hex digits, so upper-case and lower-case spellings compare equal.
        QCOMPARE(mark.dotColor(), QColor(u"#8A6A2F"_s));
    }
};

QTEST_GUILESS_MAIN(TestReplyTimes)
#include "tst_replytimes.moc"
