#pragma once

#include "server_clock.h"

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvo::server {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// @brief One account. `loginKey` is what makes it unique within its method (case-folded e-mail, phone digits,
/// provider's demo key); `handle` is what the user typed when the account was made.
struct Account {
    std::string id;
    std::string method;
    std::string loginKey;
    std::string handle;
    std::string displayName;
    std::optional<std::string> passwordHash;
};

/// A session signs its holder in for this long after it was opened; then it counts as signed out.
constexpr std::chrono::days sessionLifetime { 30 };

/// @brief Accounts and the sessions opened for them. Implementations are safe to share between threads and throw
/// StoreError when the database fails.
class AccountStore {
public:
    virtual ~AccountStore() = default;

    virtual std::optional<Account> findAccount(std::string_view method, std::string_view loginKey) = 0;

    /// False when an account with the same method and login key exists already.
    virtual bool insertAccount(const Account& account) = 0;

    /// The existing account with the candidate's method and login key, else the candidate, stored.
    Account findOrInsertAccount(const Account& candidate);

    virtual void replacePasswordHash(std::string_view accountId, std::string_view passwordHash) = 0;

    /// Stores only the token's digest; also drops a few expired sessions, so the table does not grow for ever.
    virtual void addSession(std::string_view accountId, std::string_view tokenDigest, TimePoint now) = 0;

    /// The account a live session belongs to; nothing for an unknown or expired one.
    virtual std::optional<Account> sessionAccount(std::string_view tokenDigest, TimePoint now) = 0;

    /// Deletes every expired session; returns how many.
    virtual std::size_t pruneSessions(TimePoint now) = 0;
};

} // namespace orvo::server
