#pragma once

#include "options.h"
#include "passwords.h"
#include "pending_signins.h"
#include "phone_codes.h"
#include "rate_limiter.h"
#include "store.h"

#include <string>

namespace orvo::server {

/// @brief What the request handlers share; every part guards itself, so handlers may run on several threads.
struct ServerContext {
    /// Opens the store; throws StoreError.
    explicit ServerContext(ServerOptions serverOptions);

    const ServerOptions options;
    Store store;
    const PasswordHasher passwords;
    RateLimiter accountAttempts;
    RateLimiter peerAttempts;
    PhoneCodes phoneCodes;
    PendingSignIns pendingSignIns;
    /// "http://127.0.0.1:8787": where a browser reaches this server; set once the port is bound.
    std::string baseUrl;
};

} // namespace orvo::server
