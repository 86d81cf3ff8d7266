#pragma once

#include <condition_variable>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace orvo::server {

/// A query parameter in text form; nothing is SQL NULL.
using PgParam = std::optional<std::string>;

/// @brief The rows of one query; owns the libpq result.
class PgRows {
public:
    explicit PgRows(pg_result* result);
    ~PgRows();
    PgRows(PgRows&& other) noexcept;
    PgRows(const PgRows&) = delete;
    PgRows& operator=(const PgRows&) = delete;
    PgRows& operator=(PgRows&&) = delete;

    int count() const;
    std::optional<std::string> text(int row, int column) const;
    long long integer(int row, int column) const;
    /// Rows a command changed.
    long long affected() const;

private:
    pg_result* m_result;
};

class PostgresPool;

/// @brief One connection borrowed from the pool for the length of a piece of work; returned when destroyed.
class PgLease {
public:
    PgLease(PostgresPool& pool, pg_conn* connection);
    ~PgLease();
    PgLease(const PgLease&) = delete;
    PgLease& operator=(const PgLease&) = delete;

    /// Runs one statement; every value travels as a bound parameter, never inside the SQL text. Throws StoreError.
    PgRows run(std::string_view sql, std::initializer_list<PgParam> params = {});
    PgRows run(std::string_view sql, const std::vector<PgParam>& params);

private:
    PostgresPool& m_pool;
    pg_conn* m_connection;
};

/// @brief A transaction on a lease: rolled back unless committed.
class PgTransaction {
public:
    explicit PgTransaction(PgLease& lease);
    ~PgTransaction();
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;

    void commit();

private:
    PgLease& m_lease;
    bool m_open = true;
};

/// @brief A fixed number of connections to one PostgreSQL database, shared by the request threads.
class PostgresPool {
public:
    /// Connects once at once, so a wrong address or password stops the start; the rest connect when first needed.
    /// Throws StoreError.
    PostgresPool(std::string connectionString, std::size_t size);
    ~PostgresPool();
    PostgresPool(const PostgresPool&) = delete;
    PostgresPool& operator=(const PostgresPool&) = delete;

    /// Waits for a free connection.
    PgLease lease();

private:
    friend class PgLease;
    pg_conn* connect();
    void giveBack(pg_conn* connection);

    std::string m_connectionString;
    std::size_t m_size;
    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::vector<pg_conn*> m_idle;
    std::size_t m_open = 0;
};

/// True for what --db reads as a PostgreSQL connection string rather than a file: a postgres:// or postgresql://
/// address, or libpq's "keyword=value ..." form.
bool isPostgresConnectionString(std::string_view text);

} // namespace orvo::server
