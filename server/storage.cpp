/*
 * Builds the Storage bundle from one setting. Anything that is not a PostgreSQL connection string
 * is taken as a SQLite file path: the file holds accounts and sessions, and codes, pending
 * sign-ins and attempt counts stay in this process's memory. With PostgreSQL, every store shares
 * one connection pool, and the two limiters are told apart by the labels "account" and "block".
 */
#include "storage.h"

#include "memory_attempt_limiter.h"
#include "memory_pending_signins.h"
#include "memory_phone_codes.h"
#include "postgres_account_store.h"
#include "postgres_attempt_limiter.h"
#include "postgres_pending_signins.h"
#include "postgres_phone_codes.h"
#include "postgres_pool.h"
#include "postgres_schema.h"
#include "sqlite_account_store.h"

namespace orvo::server {

Storage openStorage(const std::string& database, const StorageRules& rules, std::size_t connections)
{
    if (!isPostgresConnectionString(database)) {
        return Storage { std::make_unique<SqliteAccountStore>(database),
            std::make_unique<MemoryPhoneCodes>(rules.phoneCodes),
            std::make_unique<MemoryPendingSignIns>(rules.pendingSignIns),
            std::make_unique<MemoryAttemptLimiter>(rules.accountFailures),
            std::make_unique<MemoryAttemptLimiter>(rules.blockAttempts) };
    }
    auto pool = std::make_shared<PostgresPool>(database, connections);
    // This runs before any store is constructed on the pool, so no store meets a schema that is
    // not yet in place.
    migratePostgresSchema(*pool);
    return Storage { std::make_unique<PostgresAccountStore>(pool),
        std::make_unique<PostgresPhoneCodes>(pool, rules.phoneCodes),
        std::make_unique<PostgresPendingSignIns>(pool, rules.pendingSignIns),
        std::make_unique<PostgresAttemptLimiter>(pool, "account", rules.accountFailures),
        std::make_unique<PostgresAttemptLimiter>(pool, "block", rules.blockAttempts) };
}

} // namespace orvo::server
