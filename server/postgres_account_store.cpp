/*
 * Stores accounts and sessions in PostgreSQL through a shared pool. Each method leases a
 * connection for its statements and passes every parameter as text. Times are sent as whole
 * seconds since the clock's epoch, so session expiry is decided inside the queries.
 */
#include "postgres_account_store.h"

#include "postgres_pool.h"

namespace orvo::server {

namespace {

std::string seconds(TimePoint time)
{
    // duration_cast truncates, so 12.9 s since the epoch is sent as "12".
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count());
}

std::optional<Account> firstAccount(const PgRows& rows)
{
    if (rows.count() == 0)
        return std::nullopt;
    // Reads only the first row, in the column order of the SELECTs below; a null in the first five
    // columns becomes empty, while password_hash stays optional.
    return Account { rows.text(0, 0).value_or(""), rows.text(0, 1).value_or(""), rows.text(0, 2).value_or(""),
        rows.text(0, 3).value_or(""), rows.text(0, 4).value_or(""), rows.text(0, 5) };
}

// A batch small enough to run inside any request, large enough to outpace the sessions opened meanwhile.
constexpr std::string_view sessionsPrunedPerOpen = "8";

} // namespace

PostgresAccountStore::PostgresAccountStore(std::shared_ptr<PostgresPool> pool)
    : m_pool(std::move(pool))
{
}

std::optional<Account> PostgresAccountStore::findAccount(std::string_view method, std::string_view loginKey)
{
    return firstAccount(
        m_pool->lease().run("SELECT id, method, login_key, handle, display_name, password_hash FROM accounts "
                            "WHERE method = $1 AND login_key = $2",
            { std::string(method), std::string(loginKey) }));
}

bool PostgresAccountStore::insertAccount(const Account& account)
{
    const PgRows inserted = m_pool->lease().run(
        "INSERT INTO accounts (id, method, login_key, handle, display_name, password_hash, created_at) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT DO NOTHING",
        { account.id, account.method, account.loginKey, account.handle, account.displayName, account.passwordHash,
            seconds(Clock::now()) });
    // ON CONFLICT DO NOTHING turns any unique-constraint clash into zero affected rows, which
    // yields false instead of an exception.
    return inserted.affected() == 1;
}

void PostgresAccountStore::replacePasswordHash(std::string_view accountId, std::string_view passwordHash)
{
    m_pool->lease().run(
        "UPDATE accounts SET password_hash = $1 WHERE id = $2", { std::string(passwordHash), std::string(accountId) });
}

void PostgresAccountStore::addSession(std::string_view accountId, std::string_view tokenDigest, TimePoint now)
{
    PgLease lease = m_pool->lease();
    // Before each insert, at most eight expired sessions are removed, earliest expiry first, on
    // the same leased connection, so old rows are trimmed a few at a time.
    lease.run("DELETE FROM sessions WHERE token_digest IN "
              "(SELECT token_digest FROM sessions WHERE expires_at <= $1 ORDER BY expires_at LIMIT $2)",
        { seconds(now), std::string(sessionsPrunedPerOpen) });
    const PgRows inserted = lease.run("INSERT INTO sessions (token_digest, account_id, created_at, expires_at) "
                                      "VALUES ($1, $2, $3, $4) ON CONFLICT DO NOTHING",
        { std::string(tokenDigest), std::string(accountId), seconds(now), seconds(now + sessionLifetime) });
    // A digest that already exists inserts nothing, and that is raised as an error rather than
    // overwriting the existing session.
    if (inserted.affected() != 1)
        throw StoreError("session token collision");
}

std::optional<Account> PostgresAccountStore::sessionAccount(std::string_view tokenDigest, TimePoint now)
{
    // The condition expires_at > now pairs with <= in the deletes, so a session stops matching in
    // the same second it becomes prunable.
    return firstAccount(m_pool->lease().run(
        "SELECT a.id, a.method, a.login_key, a.handle, a.display_name, a.password_hash FROM sessions s "
        "JOIN accounts a ON a.id = s.account_id WHERE s.token_digest = $1 AND s.expires_at > $2",
        { std::string(tokenDigest), seconds(now) }));
}

std::size_t PostgresAccountStore::pruneSessions(TimePoint now)
{
    return static_cast<std::size_t>(
        m_pool->lease().run("DELETE FROM sessions WHERE expires_at <= $1", { seconds(now) }).affected());
}

} // namespace orvo::server
