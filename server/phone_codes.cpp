/*
 * Keeps one code per phone key in a mutex-guarded map. issue replaces a number's code under a
 * capacity limit, and redeem removes the code on a match, on expiry, or after too many wrong
 * guesses.
 */
#include "phone_codes.h"

#include "secrets.h"

#include <iterator>

namespace orvo::server {

PhoneCodes::PhoneCodes(Clock::duration lifetime, int allowedGuesses, std::size_t capacity)
    : m_lifetime(lifetime)
    , m_allowedGuesses(allowedGuesses)
    , m_capacity(capacity)
{
}

std::optional<std::string> PhoneCodes::issue(const std::string& phoneKey, Clock::time_point now)
{
    const std::lock_guard lock(m_mutex);
    // A number that already holds a code replaces it in place, so it passes even when the map is
    // full; any other number first triggers a sweep of expired codes.
    if (m_codes.size() >= m_capacity && !m_codes.contains(phoneKey)) {
        forgetExpired(now);
        if (m_codes.size() >= m_capacity)
            return std::nullopt;
    }
    Entry entry { randomDigits(codeLength), now + m_lifetime };
    std::string code = entry.code;
    m_codes.insert_or_assign(phoneKey, std::move(entry));
    return code;
}

bool PhoneCodes::redeem(const std::string& phoneKey, std::string_view code, Clock::time_point now)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_codes.find(phoneKey);
    if (found == m_codes.end())
        return false;
    Entry& entry = found->second;
    if (now >= entry.expiresAt) {
        m_codes.erase(found);
        return false;
    }
    if (constantTimeEquals(entry.code, code)) {
        m_codes.erase(found);
        return true;
    }
    // With allowedGuesses 3, the first two wrong guesses keep the code and the third erases it; a
    // reissued code starts again at zero wrong guesses.
    if (++entry.wrongGuesses >= m_allowedGuesses)
        m_codes.erase(found);
    return false;
}

void PhoneCodes::forgetExpired(Clock::time_point now)
{
    std::erase_if(m_codes, [now](const auto& item) { return now >= item.second.expiresAt; });
}

} // namespace orvo::server
