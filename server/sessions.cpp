/*
 * Builds account ids and sign-in replies. openSession records a fresh token's digest with the
 * store and hands the raw token to the client only in that reply.
 */
#include "sessions.h"

#include "account_store.h"
#include "secrets.h"

namespace orvo::server {

// 12 random bytes give "u_" followed by 24 hex characters.
std::string newAccountId() { return "u_" + randomHex(12); }

nlohmann::json userJson(const Account& account)
{
    return { { "id", account.id }, { "method", account.method }, { "displayName", account.displayName },
        { "handle", account.handle } };
}

nlohmann::json openSession(AccountStore& store, const Account& account)
{
    // 32 random bytes give a 64-character token, and its digest is what gets stored.
    const std::string token = randomHex(32);
    store.addSession(account.id, tokenDigest(token), Clock::now());
    return nlohmann::json {
        { "user", userJson(account) },
        { "token", token },
    };
}

} // namespace orvo::server
