/*
 * Counts attempts per key in the shared attempts table, each row tagged with this limiter's name,
 * so every server on the database counts against one sliding-window limit. tryAttempt checks and
 * inserts inside one transaction, under an advisory lock on name and key. hasRoom and record do
 * those two halves as separate statements with no lock. Each check first deletes up to two of this
 * limiter's expired rows.
 */
#include "postgres_attempt_limiter.h"

#include "postgres_pool.h"

namespace orvo::server {

namespace {

// Stored times are Unix milliseconds, bound as text parameters.
std::string milliseconds(TimePoint time) { return std::to_string(unixMilliseconds(time)); }

} // namespace

PostgresAttemptLimiter::PostgresAttemptLimiter(std::shared_ptr<PostgresPool> pool, std::string name, AttemptRules rules)
    : m_pool(std::move(pool))
    , m_name(std::move(name))
    , m_rules(rules)
{
}

void PostgresAttemptLimiter::forgetExpired(PgLease& lease, TimePoint now)
{
    // Two at a time, like the memory limiter: each call records at most one.
    lease.run("DELETE FROM attempts WHERE id IN "
              "(SELECT id FROM attempts WHERE limiter = $1 AND at <= $2 ORDER BY at LIMIT 2)",
        { m_name, milliseconds(now - m_rules.window) });
}

// Counts only rows newer than now minus the window. forgetExpired deletes rows at or before that
// point, so the two agree on every row.
long long PostgresAttemptLimiter::recentCount(PgLease& lease, const std::string& key, TimePoint now)
{
    return lease
        .run("SELECT count(*) FROM attempts WHERE limiter = $1 AND key = $2 AND at > $3",
            { m_name, key, milliseconds(now - m_rules.window) })
        .integer(0, 0);
}

bool PostgresAttemptLimiter::tryAttempt(const std::string& key, TimePoint now)
{
    PgLease lease = m_pool->lease();
    PgTransaction transaction(lease);
    // One key at a time across servers, or parallel attempts would all see the same room.
    lease.run("SELECT pg_advisory_xact_lock(hashtextextended($1, 0))", { m_name + '|' + key });
    forgetExpired(lease, now);
    const bool room = recentCount(lease, key, now) < static_cast<long long>(m_rules.maximumAttempts);
    if (room)
        lease.run("INSERT INTO attempts (limiter, key, at) VALUES ($1, $2, $3)", { m_name, key, milliseconds(now) });
    transaction.commit();
    return room;
}

bool PostgresAttemptLimiter::hasRoom(const std::string& key, TimePoint now)
{
    PgLease lease = m_pool->lease();
    forgetExpired(lease, now);
    return recentCount(lease, key, now) < static_cast<long long>(m_rules.maximumAttempts);
}

void PostgresAttemptLimiter::record(const std::string& key, TimePoint now)
{
    PgLease lease = m_pool->lease();
    lease.run("INSERT INTO attempts (limiter, key, at) VALUES ($1, $2, $3)", { m_name, key, milliseconds(now) });
}

} // namespace orvo::server
