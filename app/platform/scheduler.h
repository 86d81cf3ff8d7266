#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

/// @brief Runs a task later on the UI thread. Every timed wait of the app goes through it, so tests can
/// replace real time with a clock they advance by hand.
class Scheduler
{
public:
    using TaskId = quint64;

    virtual ~Scheduler() = default;

    /// Runs @p task once after @p delay, unless cancelled first or @p context is destroyed in the meantime
    /// (a continuation never touches a screen that has closed).
    virtual TaskId after(std::chrono::milliseconds delay, QObject *context, std::function<void()> task) = 0;
    virtual void cancel(TaskId id) = 0;
};
