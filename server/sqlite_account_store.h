#pragma once

#include "account_store.h"

#include <mutex>

struct sqlite3;

namespace orvo::server {

/// @brief Accounts and sessions in a SQLite file that this process alone holds.
class SqliteAccountStore final : public AccountStore {
public:
    /// Opens or creates the file, locks it and brings its tables up to date; throws StoreError, also when another
    /// server holds the file.
    explicit SqliteAccountStore(const std::string& path);
    ~SqliteAccountStore() override;
    SqliteAccountStore(const SqliteAccountStore&) = delete;
    SqliteAccountStore& operator=(const SqliteAccountStore&) = delete;

    std::optional<Account> findAccount(std::string_view method, std::string_view loginKey) override;
    bool insertAccount(const Account& account) override;
    void replacePasswordHash(std::string_view accountId, std::string_view passwordHash) override;
    void addSession(std::string_view accountId, std::string_view tokenDigest, TimePoint now) override;
    std::optional<Account> sessionAccount(std::string_view tokenDigest, TimePoint now) override;
    std::size_t pruneSessions(TimePoint now) override;

private:
    void migrate();
    void rekeyEmailAccounts();

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
};

} // namespace orvo::server
