#include "memory_attempt_limiter.h"

namespace orvo::server {

namespace {

// Each call records at most one attempt, so forgetting two old ones keeps pace with the new.
constexpr std::size_t forgottenPerCall = 2;

} // namespace

MemoryAttemptLimiter::MemoryAttemptLimiter(AttemptRules rules)
    : m_rules(rules)
{
}

bool MemoryAttemptLimiter::tryAttempt(const std::string& key, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    forgetExpired(now);
    if (recentCount(key, now) >= m_rules.maximumAttempts)
        return false;
    add(key, now);
    return true;
}

bool MemoryAttemptLimiter::hasRoom(const std::string& key, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    forgetExpired(now);
    return recentCount(key, now) < m_rules.maximumAttempts;
}

void MemoryAttemptLimiter::record(const std::string& key, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    forgetExpired(now);
    add(key, now);
}

std::size_t MemoryAttemptLimiter::keyCount()
{
    const std::lock_guard lock(m_mutex);
    return m_attempts.size();
}

void MemoryAttemptLimiter::forgetExpired(TimePoint now)
{
    for (std::size_t count = 0; count < forgottenPerCall && !m_timeline.empty(); ++count) {
        const auto& [time, key] = m_timeline.front();
        if (now - time < m_rules.window)
            return;
        const auto found = m_attempts.find(key);
        found->second.pop_front();
        if (found->second.empty())
            m_attempts.erase(found);
        m_timeline.pop_front();
    }
}

std::size_t MemoryAttemptLimiter::recentCount(const std::string& key, TimePoint now) const
{
    const auto found = m_attempts.find(key);
    if (found == m_attempts.end())
        return 0;
    // The timeline forgets only a few per call; the key's own list may still hold attempts past the window.
    std::size_t count = found->second.size();
    for (const TimePoint time : found->second) {
        if (now - time < m_rules.window)
            break;
        --count;
    }
    return count;
}

void MemoryAttemptLimiter::add(const std::string& key, TimePoint now)
{
    m_attempts[key].push_back(now);
    m_timeline.emplace_back(now, key);
}

} // namespace orvo::server
