#pragma once

#include "options.h"

#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace orvo::server {

struct ServerContext;

/// @brief The HTTP(S) server with every endpoint wired to the shared context.
class OrvoServer {
public:
    /// Opens the store and loads the TLS files; throws std::runtime_error with a message for a person.
    explicit OrvoServer(ServerOptions options);
    ~OrvoServer();
    OrvoServer(const OrvoServer&) = delete;
    OrvoServer& operator=(const OrvoServer&) = delete;

    /// Binds and starts listening (connections wait in the backlog until serve()); returns the port.
    /// Throws std::runtime_error when the address cannot be bound.
    int bind();

    /// Where a browser reaches this server, e.g. "http://127.0.0.1:8787"; valid after bind().
    const std::string& baseUrl() const;

    /// Serves until stop(); false when serving failed.
    bool serve();

    /// True from when serve() has started listening until it stops.
    bool isRunning() const;

    /// Call once, from any thread, while isRunning(); serve() returns once running requests are done.
    void stop();

private:
    void registerRoutes();

    std::unique_ptr<ServerContext> m_context;
    std::unique_ptr<httplib::Server> m_http;
};

} // namespace orvo::server
