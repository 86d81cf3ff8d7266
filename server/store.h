#pragma once

#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;

namespace orvo::server {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// @brief One account. `loginKey` is what makes it unique within its method (lower-cased e-mail, phone digits,
/// provider's demo key); `handle` is what the user typed when the account was made.
struct Account {
    std::string id;
    std::string method;
    std::string loginKey;
    std::string handle;
    std::string displayName;
    std::optional<std::string> passwordHash;
};

/// @brief Accounts and sessions in a SQLite file. Safe to share between request threads.
class Store {
public:
    /// Opens or creates the file and brings its tables up to date; throws StoreError.
    explicit Store(const std::string& path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    std::optional<Account> findAccount(std::string_view method, std::string_view loginKey);

    /// False when an account with the same method and login key exists already.
    bool insertAccount(const Account& account);

    /// The existing account with the candidate's method and login key, else the candidate, stored.
    Account findOrInsertAccount(const Account& candidate);

    void replacePasswordHash(std::string_view accountId, std::string_view passwordHash);

    void addSession(std::string_view accountId, std::string_view tokenDigest);

private:
    void migrate();

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
};

} // namespace orvo::server
