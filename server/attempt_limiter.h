#pragma once

#include "server_clock.h"

#include <cstddef>
#include <string>

namespace orvo::server {

struct AttemptRules {
    std::size_t maximumAttempts;
    Clock::duration window;
};

/// @brief Counts attempts per key within a sliding window of time. Implementations are thread-safe.
class AttemptLimiter {
public:
    virtual ~AttemptLimiter() = default;

    /// Records an attempt and returns true when the key still had room; a refused attempt is not recorded, so a key
    /// comes free one window after its last allowed attempt at the latest.
    virtual bool tryAttempt(const std::string& key, TimePoint now) = 0;

    /// True when the key may have another attempt; records nothing.
    virtual bool hasRoom(const std::string& key, TimePoint now) = 0;

    /// Records an attempt whatever the count, for counting only the attempts that failed.
    virtual void record(const std::string& key, TimePoint now) = 0;
};

} // namespace orvo::server
