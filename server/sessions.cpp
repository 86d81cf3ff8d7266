#include "sessions.h"

#include "secrets.h"
#include "store.h"

namespace orvo::server {

std::string newAccountId() { return "u_" + randomHex(12); }

nlohmann::json openSession(Store& store, const Account& account)
{
    const std::string token = randomHex(32);
    store.addSession(account.id, tokenDigest(token));
    return nlohmann::json {
        { "user",
            { { "id", account.id }, { "method", account.method }, { "displayName", account.displayName },
                { "handle", account.handle } } },
        { "token", token },
    };
}

} // namespace orvo::server
