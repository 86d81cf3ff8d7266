#include "postgres_pool.h"

#include "account_store.h"

#include <algorithm>
#include <array>
#include <libpq-fe.h>

namespace orvo::server {

namespace {

// libpq's message without its trailing newline; it never repeats the password of the connection string.
std::string connectionMessage(const PGconn* connection)
{
    std::string message = connection ? PQerrorMessage(connection) : "out of memory";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

} // namespace

PgRows::PgRows(pg_result* result)
    : m_result(result)
{
}

PgRows::~PgRows() { PQclear(m_result); }

PgRows::PgRows(PgRows&& other) noexcept
    : m_result(other.m_result)
{
    other.m_result = nullptr;
}

int PgRows::count() const { return PQntuples(m_result); }

std::optional<std::string> PgRows::text(int row, int column) const
{
    if (PQgetisnull(m_result, row, column))
        return std::nullopt;
    return std::string(PQgetvalue(m_result, row, column), static_cast<std::size_t>(PQgetlength(m_result, row, column)));
}

long long PgRows::integer(int row, int column) const { return std::stoll(text(row, column).value_or("0")); }

long long PgRows::affected() const
{
    const std::string tuples = PQcmdTuples(m_result);
    return tuples.empty() ? 0 : std::stoll(tuples);
}

PgLease::PgLease(PostgresPool& pool, pg_conn* connection)
    : m_pool(pool)
    , m_connection(connection)
{
}

PgLease::~PgLease() { m_pool.giveBack(m_connection); }

PgRows PgLease::run(std::string_view sql, std::initializer_list<PgParam> params)
{
    return run(sql, std::vector<PgParam>(params));
}

PgRows PgLease::run(std::string_view sql, const std::vector<PgParam>& params)
{
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const PgParam& param : params)
        values.push_back(param ? param->c_str() : nullptr);
    const std::string statement(sql);
    // Without parameters the simple protocol runs, which also takes several statements at once (the schema).
    PGresult* result = values.empty() ? PQexec(m_connection, statement.c_str())
                                      : PQexecParams(m_connection, statement.c_str(), static_cast<int>(values.size()),
                                          nullptr, values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // Only the primary message: the detail line can quote stored values (addresses, digests).
        const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        const std::string message = primary ? primary : connectionMessage(m_connection);
        PQclear(result);
        throw StoreError("postgresql: " + message);
    }
    return PgRows(result);
}

PgTransaction::PgTransaction(PgLease& lease)
    : m_lease(lease)
{
    m_lease.run("BEGIN");
}

PgTransaction::~PgTransaction()
{
    if (!m_open)
        return;
    try {
        m_lease.run("ROLLBACK");
    } catch (...) {
        // The connection is broken; the pool replaces it.
    }
}

void PgTransaction::commit()
{
    m_lease.run("COMMIT");
    m_open = false;
}

PostgresPool::PostgresPool(std::string connectionString, std::size_t size)
    : m_connectionString(std::move(connectionString))
    , m_size(std::max<std::size_t>(size, 1))
{
    m_idle.push_back(connect());
    m_open = 1;
}

PostgresPool::~PostgresPool()
{
    for (pg_conn* connection : m_idle)
        PQfinish(connection);
}

pg_conn* PostgresPool::connect()
{
    // Our defaults come first, so the same keywords in the connection string win.
    const std::array<const char*, 4> keywords { "connect_timeout", "application_name", "dbname", nullptr };
    const std::array<const char*, 4> values { "10", "orvo-server", m_connectionString.c_str(), nullptr };
    PGconn* connection = PQconnectdbParams(keywords.data(), values.data(), 1);
    if (!connection || PQstatus(connection) != CONNECTION_OK) {
        const std::string message = connectionMessage(connection);
        PQfinish(connection);
        throw StoreError("cannot connect to PostgreSQL: " + message);
    }
    // Notices ("already exists, skipping") are not errors, and stderr is the request log.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    // A database that stops answering must not hold a request thread for ever.
    PGresult* timeout = PQexec(connection, "SET statement_timeout = '10s'");
    PQclear(timeout);
    return connection;
}

PgLease PostgresPool::lease()
{
    std::unique_lock lock(m_mutex);
    m_returned.wait(lock, [this] { return !m_idle.empty() || m_open < m_size; });
    if (!m_idle.empty()) {
        pg_conn* connection = m_idle.back();
        m_idle.pop_back();
        lock.unlock();
        if (PQstatus(connection) != CONNECTION_OK)
            PQreset(connection);
        return PgLease(*this, connection);
    }
    ++m_open;
    lock.unlock();
    try {
        return PgLease(*this, connect());
    } catch (...) {
        const std::lock_guard relock(m_mutex);
        --m_open;
        m_returned.notify_one();
        throw;
    }
}

void PostgresPool::giveBack(pg_conn* connection)
{
    {
        const std::lock_guard lock(m_mutex);
        m_idle.push_back(connection);
    }
    m_returned.notify_one();
}

bool isPostgresConnectionString(std::string_view text)
{
    if (text.starts_with("postgres://") || text.starts_with("postgresql://"))
        return true;
    // libpq's keyword form starts with a keyword and "="; a file name does not start like that in practice.
    static constexpr std::array<std::string_view, 8> keywords { "host", "hostaddr", "port", "dbname", "user", "service",
        "sslmode", "passfile" };
    for (const std::string_view keyword : keywords) {
        if (text.starts_with(keyword)) {
            std::string_view rest = text.substr(keyword.size());
            while (!rest.empty() && rest.front() == ' ')
                rest.remove_prefix(1);
            if (rest.starts_with('='))
                return true;
        }
    }
    return false;
}

} // namespace orvo::server
