/*
 * Each task gets its own single-shot timer, kept in m_timers under its id until it fires or is
 * cancelled. Ids count up from 1, so 0 never names a task.
 */
#include "qtscheduler.h"

#include <QTimer>

QtScheduler::QtScheduler(QObject *parent)
    : QObject(parent)
{
}

QtScheduler::~QtScheduler()
{
    qDeleteAll(m_timers);
}

Scheduler::TaskId QtScheduler::after(std::chrono::milliseconds delay, QObject *context, std::function<void()> task)
{
    const TaskId id = m_nextId++;
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    m_timers.insert(id, timer);
    QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    QObject::connect(timer, &QTimer::timeout, this, [this, id, guard, guarded, task = std::move(task)] {
        // The entry is taken out before the task runs, so cancelling an id that has already fired
        // does nothing.
        if (QTimer *done = m_timers.take(id))
            done->deleteLater();
        if (!guarded || guard)
            task();
    });
    timer->start(delay);
    return id;
}

void QtScheduler::cancel(TaskId id)
{
    if (QTimer *timer = m_timers.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}
