#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvo::server {

/// @brief A fixed number of threads with a short queue, for work too heavy for the threads that serve requests
/// (password hashing). A full queue refuses at once rather than letting callers wait behind it.
class WorkPool {
public:
    struct Job {
        /// The heavy part; what it returns is called once the pool counts the thread free again, so a caller
        /// woken by it finds room for its next job.
        std::function<std::function<void()>()> run;
        /// Called instead of `run` for a job still queued when the pool stops.
        std::function<void()> cancel;
    };

    /// `niceness` above zero lowers the threads' scheduling priority (Linux), so request threads come first.
    /// `queueCapacity` jobs may wait beyond the ones the threads are running.
    WorkPool(std::size_t workers, std::size_t queueCapacity, std::string threadName, int niceness);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    /// False when every thread is busy and the queue full, or the pool has stopped; the job is then dropped
    /// without being run or cancelled.
    bool trySubmit(Job job);

    /// True when a job submitted now would be taken; by the time it is submitted, that may have changed.
    bool hasRoom();

    /// Cancels the queued jobs, waits for the running ones and ends the threads. Safe to call twice.
    void stop();

    std::size_t workerCount() const { return m_threads.size(); }

private:
    void work(const std::string& name, int niceness);

    std::size_t m_queueCapacity;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    std::size_t m_running = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace orvo::server
