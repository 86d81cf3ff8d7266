#pragma once

#include "scheduler.h"

#include <QHash>

class QTimer;

/// @brief Scheduler on real time: one single-shot QTimer per task.
class QtScheduler final : public QObject, public Scheduler
{
public:
    explicit QtScheduler(QObject *parent = nullptr);
    ~QtScheduler() override;

    TaskId after(std::chrono::milliseconds delay, QObject *context, std::function<void()> task) override;
    void cancel(TaskId id) override;

private:
    QHash<TaskId, QTimer *> m_timers;
    TaskId m_nextId = 1;
};
