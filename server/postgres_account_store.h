/*
 * Declares the PostgreSQL AccountStore, which keeps accounts and sessions where every server using
 * the same database sees them. Its only state is the connection pool, held through a shared
 * pointer so the pool stays alive as long as the store does.
 */
#pragma once

#include "account_store.h"

#include <memory>

namespace orvo::server {

class PostgresPool;

/// @brief Accounts and sessions in PostgreSQL, shared by every server on the database.
class PostgresAccountStore final : public AccountStore {
public:
    explicit PostgresAccountStore(std::shared_ptr<PostgresPool> pool);

    std::optional<Account> findAccount(std::string_view method, std::string_view loginKey) override;
    bool insertAccount(const Account& account) override;
    void replacePasswordHash(std::string_view accountId, std::string_view passwordHash) override;
    void addSession(std::string_view accountId, std::string_view tokenDigest, TimePoint now) override;
    std::optional<Account> sessionAccount(std::string_view tokenDigest, TimePoint now) override;
    std::size_t pruneSessions(TimePoint now) override;

private:
    std::shared_ptr<PostgresPool> m_pool;
};

} // namespace orvo::server
