#pragma once

#include "server_clock.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace orvo::server {

struct PhoneCodeRules {
    Clock::duration lifetime;
    int allowedGuesses;
    std::size_t capacity; // codes waiting at once; beyond it the oldest goes
    std::size_t capacityPerBlock; // codes waiting for the numbers one address block asked for
};

/// @brief The one-time codes sent to phone numbers: random, short-lived, single-use, and burnt after a few wrong
/// guesses. Implementations are thread-safe.
class PhoneCodeStore {
public:
    static constexpr std::size_t codeLength = 4;

    virtual ~PhoneCodeStore() = default;

    /// A new code for the number, replacing any earlier one; `block` is the address block that asked.
    virtual std::string issue(const std::string& phoneKey, const std::string& block, TimePoint now) = 0;

    /// True once for the right code within its lifetime; the code is gone afterwards.
    virtual bool redeem(const std::string& phoneKey, std::string_view code, TimePoint now) = 0;
};

} // namespace orvo::server
