/*
 * Tests the scheduling and start-up code of the platform layer. FakeScheduler runs on a FakeClock
 * and is advanced by hand, so the tests can check due order, cancellation, tasks scheduled from
 * inside a task and context lifetime without waiting. QtScheduler gets the same checks in real
 * time through QTRY_COMPARE and qWait. registerPlatformComponents gets a list whose middle
 * installer throws, and the test compares both the failure names it returns and the message it
 * writes to a temporary FILE. The last test checks the order of the default component list.
 */
#include "fakeplatform.h"
#include "platform/platformcomponents.h"
#include "platform/qtscheduler.h"

#include <QTest>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fakeSchedulerRunsTasksInDueOrder()
    {
        FakeClock clock;
        FakeScheduler scheduler(&clock);
        const QDateTime start = clock.nowUtc();
        QStringList ran;
        scheduler.after(std::chrono::milliseconds(300), nullptr, [&] { ran << u"300"_s; });
        scheduler.after(std::chrono::milliseconds(100), nullptr, [&] {
            ran << u"100"_s;
            // Scheduled from inside a task: due at 150, still within this advance.
            scheduler.after(std::chrono::milliseconds(50), nullptr, [&] {
                ran << u"150"_s;
                QCOMPARE(clock.nowUtc(), start.addMSecs(150));
            });
        });
        const auto cancelled = scheduler.after(std::chrono::milliseconds(200), nullptr, [&] { ran << u"200"_s; });
        scheduler.cancel(cancelled);
        // 299 ms stops one short of the 300 ms task. Only the 100 ms task and the one it added at
        // 100 + 50 = 150 ms may have run by now, and the cancelled 200 ms task must stay silent.
        scheduler.advance(std::chrono::milliseconds(299));
        QCOMPARE(ran, (QStringList { u"100"_s, u"150"_s }));
        QCOMPARE(clock.nowUtc(), start.addMSecs(299));
        // The last millisecond reaches 300. A pendingCount of 0 afterwards shows that the
        // cancelled entry was removed, not left queued.
        scheduler.advance(std::chrono::milliseconds(1));
        QCOMPARE(ran, (QStringList { u"100"_s, u"150"_s, u"300"_s }));
        QCOMPARE(scheduler.pendingCount(), 0);
    }

    void tasksOfADestroyedContextDoNotRun()
    {
        FakeScheduler scheduler;
        bool ran = false;
        auto *context = new QObject;
        scheduler.after(std::chrono::milliseconds(10), context, [&] { ran = true; });
        // Deleting the context before the due time is what must suppress the task. Advancing
        // exactly 10 ms reaches that due time.
        delete context;
        scheduler.advance(std::chrono::milliseconds(10));
        QVERIFY(!ran);
    }

    void qtSchedulerRunsAndCancels()
    {
        QtScheduler scheduler;
        int ran = 0;
        bool cancelledRan = false;
        bool orphanRan = false;
        scheduler.after(std::chrono::milliseconds(1), nullptr, [&] { ++ran; });
        const auto cancelled = scheduler.after(std::chrono::milliseconds(1), nullptr, [&] { cancelledRan = true; });
        scheduler.cancel(cancelled);
        auto *context = new QObject;
        scheduler.after(std::chrono::milliseconds(1), context, [&] { orphanRan = true; });
        delete context;
        QTRY_COMPARE(ran, 1);
        // QTRY_COMPARE returns as soon as the first task has run. The extra 20 ms gives the
        // cancelled and orphaned 1 ms timers time to fire, had they survived.
        QTest::qWait(20);
        QVERIFY(!cancelledRan);
        QVERIFY(!orphanRan);
    }

    void aFailingComponentDoesNotStopTheOthers()
    {
        std::FILE *out = std::tmpfile();
        QVERIFY(out);
        QStringList installed;
        const QList<PlatformComponent> components {
            { u"file chooser"_s, [&] { installed << u"file chooser"_s; } },
            { u"application information"_s, [] { throw std::runtime_error("no metadata"); } },
            { u"URL opener"_s, [&] { installed << u"URL opener"_s; } },
        };
        const QStringList failed = registerPlatformComponents(components, out);
        QCOMPARE(failed, QStringList { u"application information"_s });
        QCOMPARE(installed, (QStringList { u"file chooser"_s, u"URL opener"_s }));
        // The message goes to the FILE that was passed in, so rewinding lets fread read it back.
        // The zeroed buffer has one byte held back, which keeps the text terminated for
        // QByteArray.
        std::rewind(out);
        char printed[256] = {};
        QVERIFY(std::fread(printed, 1, sizeof printed - 1, out) > 0);
        std::fclose(out);
        QCOMPARE(QByteArray(printed), QByteArray("Orvo: could not register the application information: no metadata\n"));
    }

    void defaultComponentsComeInOrder()
    {
        QStringList names;
        for (const PlatformComponent &component : defaultPlatformComponents())
            names << component.name;
        QCOMPARE(names, (QStringList { u"file chooser"_s, u"application information"_s, u"URL opener"_s }));
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
