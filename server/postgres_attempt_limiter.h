#pragma once

#include "attempt_limiter.h"

#include <memory>

namespace orvo::server {

class PgLease;
class PostgresPool;

/// @brief Attempts counted in PostgreSQL, so that every server on the database counts against one limit.
class PostgresAttemptLimiter final : public AttemptLimiter {
public:
    /// `name` tells this limiter's rows from another's in the shared table.
    PostgresAttemptLimiter(std::shared_ptr<PostgresPool> pool, std::string name, AttemptRules rules);

    bool tryAttempt(const std::string& key, TimePoint now) override;
    bool hasRoom(const std::string& key, TimePoint now) override;
    void record(const std::string& key, TimePoint now) override;

private:
    void forgetExpired(PgLease& lease, TimePoint now);
    long long recentCount(PgLease& lease, const std::string& key, TimePoint now);

    std::shared_ptr<PostgresPool> m_pool;
    std::string m_name;
    AttemptRules m_rules;
};

} // namespace orvo::server
