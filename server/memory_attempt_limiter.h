#pragma once

#include "attempt_limiter.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace orvo::server {

/// @brief Attempts counted in this process's memory.
class MemoryAttemptLimiter final : public AttemptLimiter {
public:
    explicit MemoryAttemptLimiter(AttemptRules rules);

    bool tryAttempt(const std::string& key, TimePoint now) override;
    bool hasRoom(const std::string& key, TimePoint now) override;
    void record(const std::string& key, TimePoint now) override;

    /// Keys with an attempt in the window: what the limiter holds in memory.
    std::size_t keyCount();

private:
    void forgetExpired(TimePoint now);
    std::size_t recentCount(const std::string& key, TimePoint now) const;
    void add(const std::string& key, TimePoint now);

    AttemptRules m_rules;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::deque<TimePoint>> m_attempts;
    // Every recorded attempt in the order it came, so the ones leaving the window are found without a search.
    std::deque<std::pair<TimePoint, std::string>> m_timeline;
};

} // namespace orvo::server
