/*
 * Holds one random code per phone key in memory, with an expiry. issue stores a fresh code under
 * the key. redeem compares in constant time and erases the entry on a match, or once the wrong
 * guesses reach the allowed count.
 */
#include "memory_phone_codes.h"

#include "secrets.h"

namespace orvo::server {

MemoryPhoneCodes::MemoryPhoneCodes(PhoneCodeRules rules)
    : m_rules(rules)
    , m_codes(rules.capacity, rules.capacityPerBlock)
{
}

std::string MemoryPhoneCodes::issue(const std::string& phoneKey, const std::string& block, TimePoint now)
{
    std::string code = randomDigits(codeLength);
    const std::lock_guard lock(m_mutex);
    m_codes.dropExpired(now);
    m_codes.put(phoneKey, block, now + m_rules.lifetime, Entry { code, 0 });
    return code;
}

bool MemoryPhoneCodes::redeem(const std::string& phoneKey, std::string_view code, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    m_codes.dropExpired(now);
    Entry* entry = m_codes.find(phoneKey, now);
    if (!entry)
        return false;
    if (constantTimeEquals(entry->code, code)) {
        // A matched code is erased, so it works only once.
        m_codes.erase(phoneKey);
        return true;
    }
    // With allowedGuesses 5, the fifth wrong guess erases the entry, and even the right code fails
    // after that.
    if (++entry->wrongGuesses >= m_rules.allowedGuesses)
        m_codes.erase(phoneKey);
    return false;
}

} // namespace orvo::server
