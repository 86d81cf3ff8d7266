#pragma once

#include "options.h"
#include "passwords.h"
#include "storage.h"

#include <string>

namespace orvo::server {

/// @brief What the request handlers share; every part guards itself, so handlers may run on several threads.
struct ServerContext {
    /// Opens the storage; throws StoreError. `connections`: database connections at most (PostgreSQL).
    ServerContext(ServerOptions serverOptions, std::size_t connections);

    const ServerOptions options;
    Storage storage;
    const PasswordHasher passwords;
    /// "http://127.0.0.1:8787": where a browser reaches this server; set once the port is bound.
    std::string baseUrl;
};

} // namespace orvo::server
