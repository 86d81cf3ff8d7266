#pragma once

#include <chrono>

namespace orvo::server {

/// Wall-clock time: several servers on one database compare each other's expiry times, which a per-process
/// monotonic clock cannot give.
using Clock = std::chrono::system_clock;
using TimePoint = Clock::time_point;

/// Milliseconds since the Unix epoch, as the databases store instants.
inline long long unixMilliseconds(TimePoint time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

inline TimePoint fromUnixMilliseconds(long long milliseconds)
{
    return TimePoint(std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(milliseconds)));
}

} // namespace orvo::server
