/*
 * Keeps a short-lived table bounded: expired rows are trickled away, each address block keeps its
 * newest rows, and the whole table keeps its newest rows by sequence number. Table and column
 * names go into the SQL text, while values are bound as parameters.
 */
#include "postgres_expiring_rows.h"

#include "postgres_pool.h"

namespace orvo::server {

void dropExpiredRows(PgLease& lease, const PgExpiringTable& table, TimePoint now)
{
    const std::string t(table.table);
    const std::string key(table.key);
    lease.run("DELETE FROM " + t + " WHERE " + key + " IN (SELECT " + key + " FROM " + t
            + " WHERE expires_at <= $1 ORDER BY expires_at LIMIT 2)",
        { std::to_string(unixMilliseconds(now)) });
}

// With perBlock 3 the OFFSET is 2, so the block's two newest rows stay and the caller's insert
// makes three. perBlock 0 gives OFFSET 0, which empties the block.
long long makeRoomInBlock(PgLease& lease, const PgExpiringTable& table, const std::string& block, std::size_t perBlock)
{
    const std::string t(table.table);
    const std::string key(table.key);
    const std::string order(table.order);
    lease.run("SELECT pg_advisory_xact_lock(hashtextextended($1, 0))", { t + '|' + block });
    lease.run("DELETE FROM " + t + " WHERE " + key + " IN (SELECT " + key + " FROM " + t
            + " WHERE address_block = $1 ORDER BY " + order + " DESC OFFSET $2)",
        { block, std::to_string(perBlock > 0 ? perBlock - 1 : 0) });
    return lease.run("SELECT nextval('" + std::string(table.sequence) + "')").integer(0, 0);
}

void evictBeyondCapacity(PgLease& lease, const PgExpiringTable& table, long long newest, std::size_t capacity)
{
    lease.run("DELETE FROM " + std::string(table.table) + " WHERE " + std::string(table.order) + " <= $1",
        { std::to_string(newest - static_cast<long long>(capacity)) });
}

} // namespace orvo::server
