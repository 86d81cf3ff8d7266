#include "server_context.h"

#include <chrono>

namespace orvo::server {

namespace {

using namespace std::chrono_literals;

// Each entry is a few hundred bytes; these bound the memory a flood of starts can take. A block holds enough for a
// household or an office behind one address, and a flood from one block only replaces its own entries.
constexpr PhoneCodeRules phoneCodeRules { 5min, 5, 10'000, 32 };
constexpr PendingSignInRules pendingSignInRules { 10min, 10'000, 32 };

StorageRules storageRules(const ServerOptions& options)
{
    const auto window = std::chrono::seconds(options.attemptWindowSeconds);
    return StorageRules { phoneCodeRules, pendingSignInRules, AttemptRules { options.attemptsPerAccount, window },
        AttemptRules { options.attemptsPerPeer, window } };
}

} // namespace

ServerContext::ServerContext(ServerOptions serverOptions, std::size_t connections)
    : options(std::move(serverOptions))
    , storage(openStorage(options.database, storageRules(options), connections))
    , passwords(ArgonCost { options.argonOps, options.argonMemoryKib * 1024 })
{
}

} // namespace orvo::server
