#pragma once

#include "account_store.h"
#include "attempt_limiter.h"
#include "pending_signin_store.h"
#include "phone_code_store.h"

#include <memory>
#include <string>

namespace orvo::server {

/// @brief Every piece of state the request handlers share, wherever it lives.
struct Storage {
    std::unique_ptr<AccountStore> accounts;
    std::unique_ptr<PhoneCodeStore> phoneCodes;
    std::unique_ptr<PendingSignInStore> pendingSignIns;
    /// Failed sign-ins and wrong codes per account and address block.
    std::unique_ptr<AttemptLimiter> accountFailures;
    /// Every sign-in, register and code attempt per address block.
    std::unique_ptr<AttemptLimiter> blockAttempts;
};

struct StorageRules {
    PhoneCodeRules phoneCodes;
    PendingSignInRules pendingSignIns;
    AttemptRules accountFailures;
    AttemptRules blockAttempts;
};

/// A SQLite file holds the accounts and sessions, and this process's memory the rest: one server per file.
/// A PostgreSQL connection string puts all of it in the database, so any number of servers share it;
/// `connections` is how many each server opens at most. Throws StoreError.
Storage openStorage(const std::string& database, const StorageRules& rules, std::size_t connections);

} // namespace orvo::server
