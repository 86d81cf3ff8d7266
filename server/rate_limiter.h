#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace orvo::server {

/// @brief Allows at most a number of attempts per key within a sliding window of time. Thread-safe.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(std::size_t maximumAttempts, Clock::duration window);

    /// Records an attempt and returns true when the key still had room; a refused attempt is not recorded, so
    /// a key comes free one window after its last allowed attempt at the latest.
    bool tryAttempt(const std::string& key, Clock::time_point now);

private:
    void forgetIdleKeys(Clock::time_point now);

    std::size_t m_maximumAttempts;
    Clock::duration m_window;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::deque<Clock::time_point>> m_attempts;
    std::size_t m_callsSinceSweep = 0;
};

} // namespace orvo::server
