#include "server_context.h"

#include <chrono>

namespace orvo::server {

namespace {

using namespace std::chrono_literals;

constexpr auto phoneCodeLifetime = 5min;
constexpr int phoneCodeGuesses = 5;
// Bounds the memory that a flood of starts can take; each entry is a few hundred bytes.
constexpr std::size_t phoneCodeCapacity = 10'000;
constexpr auto pendingSignInLifetime = 10min;
constexpr std::size_t pendingSignInCapacity = 10'000;

} // namespace

ServerContext::ServerContext(ServerOptions serverOptions)
    : options(std::move(serverOptions))
    , store(options.databasePath)
    , passwords(ArgonCost { options.argonOps, options.argonMemoryKib * 1024 })
    , accountAttempts(options.attemptsPerAccount, std::chrono::seconds(options.attemptWindowSeconds))
    , peerAttempts(options.attemptsPerPeer, std::chrono::seconds(options.attemptWindowSeconds))
    , phoneCodes(phoneCodeLifetime, phoneCodeGuesses, phoneCodeCapacity)
    , pendingSignIns(pendingSignInLifetime, pendingSignInCapacity)
{
}

} // namespace orvo::server
