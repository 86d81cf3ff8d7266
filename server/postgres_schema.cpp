/*
 * Brings a PostgreSQL database up to the layout this server knows, one numbered step at a time,
 * recording the version reached in the single row of orvo_schema. A session-level advisory lock
 * makes servers that start together migrate one after another, so a later one finds the version
 * already raised and runs no step. Each step runs in its own transaction together with its version
 * update, so a failing step leaves both unchanged.
 */
#include "postgres_schema.h"

#include "account_store.h"
#include "postgres_pool.h"

#include <array>
#include <string_view>

namespace orvo::server {

namespace {

// Any number; it only has to be the same in every server that migrates this database.
constexpr std::string_view migrationLock = "7255172";

// Step N brings the layout from version N to N + 1. Times are milliseconds since the Unix epoch, session times
// seconds as in the SQLite file. The sequences order codes and sign-ins by when they were made, for evicting the
// oldest.
constexpr std::array<std::string_view, 1> steps {
    "CREATE TABLE accounts ("
    "  id TEXT PRIMARY KEY,"
    "  method TEXT NOT NULL,"
    "  login_key TEXT NOT NULL,"
    "  handle TEXT NOT NULL,"
    "  display_name TEXT NOT NULL,"
    "  password_hash TEXT,"
    "  created_at BIGINT NOT NULL,"
    "  UNIQUE (method, login_key));"
    "CREATE TABLE sessions ("
    "  token_digest TEXT PRIMARY KEY,"
    "  account_id TEXT NOT NULL REFERENCES accounts(id),"
    "  created_at BIGINT NOT NULL,"
    "  expires_at BIGINT NOT NULL);"
    "CREATE INDEX sessions_by_expiry ON sessions (expires_at);"
    "CREATE SEQUENCE phone_code_issues;"
    "CREATE TABLE phone_codes ("
    "  phone_key TEXT PRIMARY KEY,"
    "  code TEXT NOT NULL,"
    "  wrong_guesses INTEGER NOT NULL,"
    "  address_block TEXT NOT NULL,"
    "  issued BIGINT NOT NULL,"
    "  expires_at BIGINT NOT NULL);"
    "CREATE INDEX phone_codes_by_expiry ON phone_codes (expires_at);"
    "CREATE INDEX phone_codes_by_issue ON phone_codes (issued);"
    "CREATE INDEX phone_codes_by_block ON phone_codes (address_block, issued);"
    "CREATE SEQUENCE pending_signin_starts;"
    "CREATE TABLE pending_signins ("
    "  id TEXT PRIMARY KEY,"
    "  provider TEXT NOT NULL,"
    "  phase TEXT NOT NULL,"
    "  nonce TEXT NOT NULL,"
    "  outcome TEXT,"
    "  address_block TEXT NOT NULL,"
    "  started BIGINT NOT NULL,"
    "  expires_at BIGINT NOT NULL);"
    "CREATE INDEX pending_signins_by_expiry ON pending_signins (expires_at);"
    "CREATE INDEX pending_signins_by_start ON pending_signins (started);"
    "CREATE INDEX pending_signins_by_block ON pending_signins (address_block, started);"
    "CREATE TABLE attempts ("
    "  id BIGSERIAL PRIMARY KEY,"
    "  limiter TEXT NOT NULL,"
    "  key TEXT NOT NULL,"
    "  at BIGINT NOT NULL);"
    "CREATE INDEX attempts_by_key ON attempts (limiter, key, at);"
    "CREATE INDEX attempts_by_time ON attempts (limiter, at);",
};

} // namespace

void migratePostgresSchema(PostgresPool& pool)
{
    PgLease lease = pool.lease();
    // The lock belongs to the connection, not to a transaction. It must be released on every path
    // before the lease returns the connection to the pool, so the catch below releases it on
    // failure before rethrowing.
    lease.run("SELECT pg_advisory_lock($1::bigint)", { std::string(migrationLock) });
    try {
        lease.run("CREATE TABLE IF NOT EXISTS orvo_schema (version INTEGER NOT NULL)");
        const PgRows version = lease.run("SELECT version FROM orvo_schema");
        // A new database has no row yet, so current starts at 0 and a row holding 0 is inserted,
        // which makes the first step run.
        long long current = version.count() > 0 ? version.integer(0, 0) : 0;
        if (version.count() == 0)
            lease.run("INSERT INTO orvo_schema (version) VALUES (0)");
        // A version beyond the known steps means a layout this code does not know, so it throws
        // rather than run against it.
        if (current > static_cast<long long>(steps.size()))
            throw StoreError("the database was laid out by a newer orvo-server (layout " + std::to_string(current)
                + "); this one knows up to " + std::to_string(steps.size()));
        // With one step on a fresh database, current goes from 0 to 1 and the loop ends. At
        // version 1 no step runs.
        for (; current < static_cast<long long>(steps.size()); ++current) {
            PgTransaction transaction(lease);
            // A step holds several statements and no parameters, so run sends it through the
            // simple protocol.
            lease.run(steps[static_cast<std::size_t>(current)]);
            lease.run("UPDATE orvo_schema SET version = $1", { std::to_string(current + 1) });
            transaction.commit();
        }
    } catch (...) {
        lease.run("SELECT pg_advisory_unlock($1::bigint)", { std::string(migrationLock) });
        throw;
    }
    lease.run("SELECT pg_advisory_unlock($1::bigint)", { std::string(migrationLock) });
}

} // namespace orvo::server
