#pragma once

#include "phone_code_store.h"

#include <memory>

namespace orvo::server {

class PostgresPool;

/// @brief Phone codes and their wrong guesses in PostgreSQL: a code sent through one server verifies on another.
class PostgresPhoneCodes final : public PhoneCodeStore {
public:
    PostgresPhoneCodes(std::shared_ptr<PostgresPool> pool, PhoneCodeRules rules);

    std::string issue(const std::string& phoneKey, const std::string& block, TimePoint now) override;
    bool redeem(const std::string& phoneKey, std::string_view code, TimePoint now) override;

private:
    std::shared_ptr<PostgresPool> m_pool;
    PhoneCodeRules m_rules;
};

} // namespace orvo::server
