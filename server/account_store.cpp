#include "account_store.h"

namespace orvo::server {

Account AccountStore::findOrInsertAccount(const Account& candidate)
{
    // Two first sign-ins of the same number may race, here or on another server; the unique key lets one of them
    // win and both read it.
    insertAccount(candidate);
    if (auto account = findAccount(candidate.method, candidate.loginKey))
        return *account;
    throw StoreError("account vanished after insert");
}

} // namespace orvo::server
