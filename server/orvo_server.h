#pragma once

#include "options.h"
#include "router.h"

#include <chrono>
#include <memory>
#include <string>

namespace orvo::server {

class HttpTransport;
class WorkPool;
struct ServerContext;

/// @brief The HTTP(S) server with every endpoint wired to the shared context.
class OrvoServer {
public:
    /// Opens the storage and reads the TLS files; throws std::runtime_error with a message for a person.
    explicit OrvoServer(ServerOptions options);
    ~OrvoServer();
    OrvoServer(const OrvoServer&) = delete;
    OrvoServer& operator=(const OrvoServer&) = delete;

    /// Binds and starts listening (connections wait in the backlog until start()); returns the port.
    /// Throws std::runtime_error when the address cannot be bound.
    int bind();

    /// Where a browser reaches this server, e.g. "http://127.0.0.1:8787"; valid after bind().
    const std::string& baseUrl() const;

    /// Starts serving on threads of its own. Throws std::runtime_error.
    void start();

    /// Stops accepting, lets the requests being answered finish within `grace`, then ends every connection.
    /// Safe to call more than once.
    void shutdown(std::chrono::steady_clock::duration grace);

private:
    std::unique_ptr<ServerContext> m_context;
    Router m_router;
    std::unique_ptr<WorkPool> m_storage;
    std::unique_ptr<WorkPool> m_hashing;
    std::unique_ptr<HttpTransport> m_transport;
    bool m_started = false;
    bool m_stopped = false;
};

} // namespace orvo::server
