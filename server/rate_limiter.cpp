/*
 * Keeps in memory, per key, a queue of allowed attempt times under one mutex. Each call drops its
 * key's expired times and refuses when the queue is full, and every 1024th call sweeps out idle
 * keys.
 */
#include "rate_limiter.h"

#include <iterator>

namespace orvo::server {

namespace {

constexpr std::size_t callsBetweenSweeps = 1024;

} // namespace

RateLimiter::RateLimiter(std::size_t maximumAttempts, Clock::duration window)
    : m_maximumAttempts(maximumAttempts)
    , m_window(window)
{
}

bool RateLimiter::tryAttempt(const std::string& key, Clock::time_point now)
{
    const std::lock_guard lock(m_mutex);
    // Without a sweep, every key ever seen (each guessed e-mail, each address) would stay in memory.
    if (++m_callsSinceSweep >= callsBetweenSweeps)
        forgetIdleKeys(now);

    auto& times = m_attempts[key];
    while (!times.empty() && now - times.front() >= m_window)
        times.pop_front();
    if (times.size() >= m_maximumAttempts)
        return false;
    times.push_back(now);
    return true;
}

void RateLimiter::forgetIdleKeys(Clock::time_point now)
{
    m_callsSinceSweep = 0;
    for (auto entry = m_attempts.begin(); entry != m_attempts.end();) {
        // A key is idle when even its newest time is a full window old, so all its times would be
        // dropped anyway.
        if (entry->second.empty() || now - entry->second.back() >= m_window)
            entry = m_attempts.erase(entry);
        else
            ++entry;
    }
}

} // namespace orvo::server
