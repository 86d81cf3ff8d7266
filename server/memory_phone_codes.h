#pragma once

#include "expiring_entries.h"
#include "phone_code_store.h"

#include <mutex>

namespace orvo::server {

/// @brief Phone codes in this process's memory: a restart simply asks the user for a new code.
class MemoryPhoneCodes final : public PhoneCodeStore {
public:
    explicit MemoryPhoneCodes(PhoneCodeRules rules);

    std::string issue(const std::string& phoneKey, const std::string& block, TimePoint now) override;
    bool redeem(const std::string& phoneKey, std::string_view code, TimePoint now) override;

private:
    struct Entry {
        std::string code;
        int wrongGuesses = 0;
    };

    PhoneCodeRules m_rules;
    std::mutex m_mutex;
    ExpiringEntries<Entry> m_codes;
};

} // namespace orvo::server
