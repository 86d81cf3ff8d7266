/*
 * Runs jobs on a fixed set of threads fed from one queue under a mutex. Admission counts queued
 * plus running jobs against threads plus queue capacity: with 4 workers and a capacity of 8, at
 * most 12 jobs are held at once. stop() cancels whatever is still queued, lets running jobs finish
 * and joins the threads.
 */
#include "work_pool.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace orvo::server {

WorkPool::WorkPool(std::size_t workers, std::size_t queueCapacity, std::string threadName, int niceness)
    : m_queueCapacity(queueCapacity)
{
    // At least one thread is started, so a worker count of zero still runs jobs.
    for (std::size_t index = 0; index < std::max<std::size_t>(workers, 1); ++index)
        m_threads.emplace_back([this, threadName, niceness] { work(threadName, niceness); });
}

WorkPool::~WorkPool() { stop(); }

bool WorkPool::hasRoom()
{
    const std::lock_guard lock(m_mutex);
    // This is only a snapshot: room may be gone by the time of submission, which is why trySubmit
    // repeats the test under the lock.
    return !m_stopping && m_queue.size() + m_running < m_threads.size() + m_queueCapacity;
}

bool WorkPool::trySubmit(Job job)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopping || m_queue.size() + m_running >= m_threads.size() + m_queueCapacity)
            return false;
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
    return true;
}

void WorkPool::stop()
{
    std::deque<Job> cancelled;
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        cancelled.swap(m_queue);
    }
    m_wake.notify_all();
    for (Job& job : cancelled)
        job.cancel();
    // Only joinable threads are joined, so the destructor can call stop() again after an explicit
    // stop.
    for (std::thread& thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
}

void WorkPool::work(const std::string& name, int niceness)
{
    // Linux thread names hold at most 15 characters plus the terminator; a longer name makes the
    // call fail.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
    if (niceness > 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceness);
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // Reached only while stopping with an empty queue. stop() has already swapped out and
            // cancelled the queued jobs, so each worker exits after its current job.
            if (m_queue.empty())
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
            ++m_running;
        }
        // run() executes outside the lock. The follow-up it returns runs only after m_running
        // drops, so the follow-up no longer counts against capacity.
        const std::function<void()> then = job.run();
        {
            const std::lock_guard lock(m_mutex);
            --m_running;
        }
        then();
    }
}

} // namespace orvo::server
