/*
 * after() stores each task with an absolute due time and a rising id, and cancel() drops it.
 * advance() keeps taking the earliest due task inside the window, moves the clock to its time and
 * runs it, so tasks added by a running task also run.
 */
#include "fakescheduler.h"

#include "fakeclock.h"

#include <algorithm>

Scheduler::TaskId FakeScheduler::after(std::chrono::milliseconds delay, QObject *context, std::function<void()> task)
{
    const TaskId id = m_nextId++;
    m_tasks.append(Task { id, m_now + delay.count(), context, context != nullptr, std::move(task) });
    return id;
}

void FakeScheduler::cancel(TaskId id)
{
    m_tasks.removeIf([id](const Task &task) { return task.id == id; });
}

void FakeScheduler::advance(std::chrono::milliseconds by)
{
    const qint64 end = m_now + by.count();
    for (;;) {
        // Earliest due first; tasks due at the same time run in the order they were scheduled.
        auto next = std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task &a, const Task &b) {
            return a.due != b.due ? a.due < b.due : a.id < b.id;
        });
        if (next == m_tasks.end() || next->due > end)
            break;
        Task task = std::move(*next);
        m_tasks.erase(next);
        if (m_clock)
            m_clock->advance(std::chrono::milliseconds(task.due - m_now));
        m_now = task.due;
        // A task given a context is dropped unrun once that object is destroyed.
        if (!task.guarded || task.context)
            task.run();
    }
    // From 0, advance(500) with one task at 200 moves the clock 200, then 300.
    if (m_clock)
        m_clock->advance(std::chrono::milliseconds(end - m_now));
    m_now = end;
}
