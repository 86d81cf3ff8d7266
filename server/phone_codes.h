#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orvo::server {

/// @brief The one-time codes sent to phone numbers: random, short-lived, single-use, and burnt after a few
/// wrong guesses. Kept in memory: a restart simply asks the user for a new code. Thread-safe.
class PhoneCodes {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::size_t codeLength = 4;

    PhoneCodes(Clock::duration lifetime, int allowedGuesses, std::size_t capacity);

    /// A new code for the number, replacing any earlier one; nothing when too many numbers wait for a code.
    std::optional<std::string> issue(const std::string& phoneKey, Clock::time_point now);

    /// True once for the right code within its lifetime; the code is gone afterwards.
    bool redeem(const std::string& phoneKey, std::string_view code, Clock::time_point now);

private:
    struct Entry {
        std::string code;
        Clock::time_point expiresAt;
        int wrongGuesses = 0;
    };

    void forgetExpired(Clock::time_point now);

    Clock::duration m_lifetime;
    int m_allowedGuesses;
    std::size_t m_capacity;
    std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_codes;
};

} // namespace orvo::server
