#include "store.h"

#include <chrono>
#include <sqlite3.h>

namespace orvo::server {

namespace {

// Owns one prepared statement; every value reaches SQLite through bind, never through the SQL text.
class Statement {
public:
    // The SQL is passed by length, so the view need not end in a NUL. A failed prepare throws from
    // the constructor, so no destructor runs for it.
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
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the view may point into a
        // temporary that is gone before step.
        if (sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT)
            != SQLITE_OK)
            fail("bind");
        return *this;
    }
    Statement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
    Statement& bind(int index, const std::optional<std::string>& text)
    {
        // An absent optional is stored as SQL NULL; this is how an account without a password
        // keeps password_hash empty.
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
        // The mask keeps the primary result code, so an extended code such as
        // SQLITE_CONSTRAINT_UNIQUE still counts as a broken constraint and returns false instead
        // of throwing.
        if ((result & 0xff) == SQLITE_CONSTRAINT)
            return false;
        fail("execute");
        return false;
    }

    std::optional<std::string> text(int column) const
    {
        // The type is checked first because a NULL column has no text to read. The bytes are
        // copied by count, so an embedded NUL is kept.
        if (sqlite3_column_type(m_statement, column) == SQLITE_NULL)
            return std::nullopt;
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
    }
    long long integer(int column) const { return sqlite3_column_int64(m_statement, column); }

private:
    [[noreturn]] void fail(std::string_view what) const
    {
        // sqlite3_errmsg describes the connection's latest failed call, so this must run before
        // any other call on that connection.
        throw StoreError(std::string("sqlite ") + std::string(what) + ": " + sqlite3_errmsg(m_db));
    }

    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

void executeScript(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is copied before sqlite3_free releases SQLite's buffer.
        const std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw StoreError("sqlite: " + text);
    }
}

long long unixSecondsNow()
{
    // Wall-clock seconds since the Unix epoch, written to created_at; the value jumps if the
    // system clock is reset.
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

constexpr std::string_view selectAccountColumns
    = "SELECT id, method, login_key, handle, display_name, password_hash FROM accounts ";

// Columns follow the order of selectAccountColumns. NULL text reads as an empty string, except
// password_hash, which stays nullopt.
Account readAccount(const Statement& row)
{
    return Account { row.text(0).value_or(""), row.text(1).value_or(""), row.text(2).value_or(""),
        row.text(3).value_or(""), row.text(4).value_or(""), row.text(5) };
}

} // namespace

Store::Store(const std::string& path)
{
    // sqlite3_open_v2 can return a handle even when opening fails, so the handle is closed before
    // throwing. A null handle means SQLite could not allocate one.
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw StoreError("cannot open " + path + ": " + message);
    }
    try {
        // A statement waits up to 5000 ms for a lock held by another connection before it reports
        // SQLITE_BUSY.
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

Store::~Store() { sqlite3_close(m_db); }

void Store::migrate()
{
    // A new file has user_version 0. Once it reads 1, the tables below exist, and migrate()
    // returns at once.
    Statement version(m_db, "PRAGMA user_version");
    version.step();
    if (version.integer(0) >= 1)
        return;
    // The tables and the version bump are written in one transaction, so user_version reads 1 only
    // if both tables were committed with it.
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

std::optional<Account> Store::findAccount(std::string_view method, std::string_view loginKey)
{
    const std::lock_guard lock(m_mutex);
    // The UNIQUE (method, login_key) constraint means at most one row can match.
    Statement query(m_db, std::string(selectAccountColumns) + "WHERE method = ?1 AND login_key = ?2");
    query.bind(1, method).bind(2, loginKey);
    if (!query.step())
        return std::nullopt;
    return readAccount(query);
}

bool Store::insertAccount(const Account& account)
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
        .bind(7, unixSecondsNow());
    // A repeated id or (method, login_key) pair returns false here rather than throwing.
    return insert.execute();
}

Account Store::findOrInsertAccount(const Account& candidate)
{
    // Two first sign-ins of the same number may race; the unique key lets one of them win and both read it.
    insertAccount(candidate);
    if (auto account = findAccount(candidate.method, candidate.loginKey))
        return *account;
    // Reached only when the row is gone between the two locked calls.
    throw StoreError("account vanished after insert");
}

void Store::replacePasswordHash(std::string_view accountId, std::string_view passwordHash)
{
    const std::lock_guard lock(m_mutex);
    Statement update(m_db, "UPDATE accounts SET password_hash = ?1 WHERE id = ?2");
    update.bind(1, passwordHash).bind(2, accountId);
    // An id with no row changes nothing and raises no error.
    update.execute();
}

void Store::addSession(std::string_view accountId, std::string_view tokenDigest)
{
    const std::lock_guard lock(m_mutex);
    Statement insert(m_db, "INSERT INTO sessions (token_digest, account_id, created_at) VALUES (?1, ?2, ?3)");
    insert.bind(1, tokenDigest).bind(2, accountId).bind(3, unixSecondsNow());
    // Any broken constraint throws here. That covers a repeated token_digest and also, with
    // foreign_keys on, an account_id that has no account row.
    if (!insert.execute())
        throw StoreError("session token collision");
}

} // namespace orvo::server
