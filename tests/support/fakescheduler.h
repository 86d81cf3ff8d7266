#pragma once

#include "platform/scheduler.h"

#include <QList>

class FakeClock;

/// @brief Virtual time: tasks run only when a test advances the scheduler, in the order they fall due.
/// Advancing also moves the given clock, so waits and timestamps agree.
class FakeScheduler final : public Scheduler
{
public:
    explicit FakeScheduler(FakeClock *clock = nullptr)
        : m_clock(clock)
    {
    }

    TaskId after(std::chrono::milliseconds delay, QObject *context, std::function<void()> task) override;
    void cancel(TaskId id) override;

    /// Runs every task due within @p by, including tasks those tasks schedule.
    void advance(std::chrono::milliseconds by);
    /// Milliseconds of virtual time since the scheduler was made.
    qint64 now() const { return m_now; }
    int pendingCount() const { return int(m_tasks.size()); }

private:
    struct Task
    {
        TaskId id;
        qint64 due;
        QPointer<QObject> context;
        bool guarded;
        std::function<void()> run;
    };

    FakeClock *m_clock;
    QList<Task> m_tasks;
    qint64 m_now = 0;
    TaskId m_nextId = 1;
};
