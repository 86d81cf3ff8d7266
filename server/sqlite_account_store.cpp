#include "sqlite_account_store.h"

#include "validation.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace orvo::server {

namespace {

// Owns one prepared statement; every value reaches SQLite through bind, never through the SQL text.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr) != SQLITE_OK)
            fail("prepare");
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::string_view text)
    {
        if (sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT)
            != SQLITE_OK)
            fail("bind");
        return *this;
    }
    Statement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
    Statement& bind(int index, const std::optional<std::string>& text)
    {
        if (!text) {
            sqlite3_bind_null(m_statement, index);
            return *this;
        }
        return bind(index, std::string_view(*text));
    }
    Statement& bind(int index, long long number)
    {
        sqlite3_bind_int64(m_statement, index, number);
        return *this;
    }

    /// True while there is a row; throws on errors.
    bool step()
    {
        const int result = sqlite3_step(m_statement);
        if (result == SQLITE_ROW)
            return true;
        if (result == SQLITE_DONE)
            return false;
        fail("step");
        return false;
    }

    /// Runs a statement that returns no rows; false on a broken constraint (a duplicate key).
    bool execute()
    {
        const int result = sqlite3_step(m_statement);
        if (result == SQLITE_DONE)
            return true;
        if ((result & 0xff) == SQLITE_CONSTRAINT)
            return false;
        fail("execute");
        return false;
    }

    std::optional<std::string> text(int column) const
    {
        if (sqlite3_column_type(m_statement, column) == SQLITE_NULL)
            return std::nullopt;
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
    }
    long long integer(int column) const { return sqlite3_column_int64(m_statement, column); }

private:
    [[noreturn]] void fail(std::string_view what) const
    {
        throw StoreError(std::string("sqlite ") + std::string(what) + ": " + sqlite3_errmsg(m_db));
    }

    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

void executeScript(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw StoreError("sqlite: " + text);
    }
}

long long unixSeconds(TimePoint time)
{
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

constexpr std::string_view selectAccountColumns
    = "SELECT id, method, login_key, handle, display_name, password_hash FROM accounts ";

Account readAccount(const Statement& row)
{
    return Account { row.text(0).value_or(""), row.text(1).value_or(""), row.text(2).value_or(""),
        row.text(3).value_or(""), row.text(4).value_or(""), row.text(5) };
}

// The file holds password hashes and session digests: only its owner may read it. SQLite gives its journal and
// write-ahead log the mode of the database file, so creating that one 0600 covers them all.
void createPrivately(const std::string& path)
{
    if (path.empty() || path == ":memory:")
        return;
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor >= 0)
        ::close(descriptor);
    else if (errno != EEXIST)
        throw StoreError("cannot create " + path + ": " + std::strerror(errno));
}

// Sessions made before they had an end get the same thirty days from when they were opened.
constexpr long long sessionLifetimeSeconds = std::chrono::duration_cast<std::chrono::seconds>(sessionLifetime).count();

// A batch small enough to run inside any request, large enough to outpace the sessions opened meanwhile.
constexpr int sessionsPrunedPerOpen = 8;

} // namespace

SqliteAccountStore::SqliteAccountStore(const std::string& path)
{
    createPrivately(path);
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw StoreError("cannot open " + path + ": " + message);
    }
    try {
        // Codes and pending sign-ins live in this process's memory, so a second server on the same file would
        // split them; the exclusive lock, held until the process ends, keeps it out. A server that is restarting
        // lets go within moments, a running one never.
        sqlite3_busy_timeout(m_db, 2000);
        executeScript(m_db, "PRAGMA locking_mode = EXCLUSIVE;");
        if (sqlite3_exec(m_db, "BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) {
            if ((sqlite3_errcode(m_db) & 0xff) == SQLITE_BUSY)
                throw StoreError("the database " + path
                    + " is in use by another server; give each server its own "
                      "file, or share a PostgreSQL database between them");
            throw StoreError("cannot lock " + path + ": " + sqlite3_errmsg(m_db));
        }
        sqlite3_busy_timeout(m_db, 5000);
        // With a write-ahead log, NORMAL never corrupts the file; a power cut may lose the last sign-ins, which
        // costs less than a disk flush on every one.
        executeScript(m_db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;");
        migrate();
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

SqliteAccountStore::~SqliteAccountStore() { sqlite3_close(m_db); }

void SqliteAccountStore::migrate()
{
    Statement version(m_db, "PRAGMA user_version");
    version.step();
    const long long current = version.integer(0);
    if (current < 1) {
        executeScript(m_db,
            "BEGIN;"
            "CREATE TABLE IF NOT EXISTS accounts ("
            "  id TEXT PRIMARY KEY,"
            "  method TEXT NOT NULL,"
            "  login_key TEXT NOT NULL,"
            "  handle TEXT NOT NULL,"
            "  display_name TEXT NOT NULL,"
            "  password_hash TEXT,"
            "  created_at INTEGER NOT NULL,"
            "  UNIQUE (method, login_key));"
            "CREATE TABLE IF NOT EXISTS sessions ("
            "  token_digest TEXT PRIMARY KEY,"
            "  account_id TEXT NOT NULL REFERENCES accounts(id),"
            "  created_at INTEGER NOT NULL);"
            "PRAGMA user_version = 1;"
            "COMMIT;");
    }
    if (current < 2) {
        executeScript(m_db, "BEGIN;");
        try {
            executeScript(m_db,
                ("ALTER TABLE sessions ADD COLUMN expires_at INTEGER NOT NULL DEFAULT 0;"
                 "UPDATE sessions SET expires_at = created_at + "
                    + std::to_string(sessionLifetimeSeconds)
                    + ";"
                      "CREATE INDEX sessions_by_expiry ON sessions (expires_at);")
                    .c_str());
            rekeyEmailAccounts();
            executeScript(m_db, "PRAGMA user_version = 2; COMMIT;");
        } catch (...) {
            executeScript(m_db, "ROLLBACK;");
            throw;
        }
    }
}

void SqliteAccountStore::rekeyEmailAccounts()
{
    // Keys were lower-cased in ASCII only; now they are folded in full. Where two old accounts fold to one key,
    // the one that keeps its old key stays reachable by the address as first typed.
    Statement accounts(m_db, "SELECT id, handle, login_key FROM accounts WHERE method = 'email'");
    while (accounts.step()) {
        const auto key = emailAccountKey(accounts.text(1).value_or(""));
        if (!key || *key == accounts.text(2))
            continue;
        Statement update(m_db, "UPDATE OR IGNORE accounts SET login_key = ?1 WHERE id = ?2");
        update.bind(1, *key).bind(2, accounts.text(0).value_or(""));
        update.execute();
    }
}

std::optional<Account> SqliteAccountStore::findAccount(std::string_view method, std::string_view loginKey)
{
    const std::lock_guard lock(m_mutex);
    Statement query(m_db, std::string(selectAccountColumns) + "WHERE method = ?1 AND login_key = ?2");
    query.bind(1, method).bind(2, loginKey);
    if (!query.step())
        return std::nullopt;
    return readAccount(query);
}

bool SqliteAccountStore::insertAccount(const Account& account)
{
    const std::lock_guard lock(m_mutex);
    Statement insert(m_db,
        "INSERT INTO accounts (id, method, login_key, handle, display_name, password_hash, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    insert.bind(1, account.id)
        .bind(2, account.method)
        .bind(3, account.loginKey)
        .bind(4, account.handle)
        .bind(5, account.displayName)
        .bind(6, account.passwordHash)
        .bind(7, unixSeconds(Clock::now()));
    return insert.execute();
}

void SqliteAccountStore::replacePasswordHash(std::string_view accountId, std::string_view passwordHash)
{
    const std::lock_guard lock(m_mutex);
    Statement update(m_db, "UPDATE accounts SET password_hash = ?1 WHERE id = ?2");
    update.bind(1, passwordHash).bind(2, accountId);
    update.execute();
}

void SqliteAccountStore::addSession(std::string_view accountId, std::string_view tokenDigest, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    Statement prune(m_db,
        "DELETE FROM sessions WHERE token_digest IN "
        "(SELECT token_digest FROM sessions WHERE expires_at <= ?1 ORDER BY expires_at LIMIT ?2)");
    prune.bind(1, unixSeconds(now)).bind(2, sessionsPrunedPerOpen);
    prune.execute();

    Statement insert(
        m_db, "INSERT INTO sessions (token_digest, account_id, created_at, expires_at) VALUES (?1, ?2, ?3, ?4)");
    insert.bind(1, tokenDigest)
        .bind(2, accountId)
        .bind(3, unixSeconds(now))
        .bind(4, unixSeconds(now + sessionLifetime));
    if (!insert.execute())
        throw StoreError("session token collision");
}

std::optional<Account> SqliteAccountStore::sessionAccount(std::string_view tokenDigest, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    Statement query(m_db,
        "SELECT a.id, a.method, a.login_key, a.handle, a.display_name, a.password_hash FROM sessions s "
        "JOIN accounts a ON a.id = s.account_id WHERE s.token_digest = ?1 AND s.expires_at > ?2");
    query.bind(1, tokenDigest).bind(2, unixSeconds(now));
    if (!query.step())
        return std::nullopt;
    return readAccount(query);
}

std::size_t SqliteAccountStore::pruneSessions(TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    Statement prune(m_db, "DELETE FROM sessions WHERE expires_at <= ?1");
    prune.bind(1, unixSeconds(now));
    prune.execute();
    return static_cast<std::size_t>(sqlite3_changes(m_db));
}

} // namespace orvo::server
