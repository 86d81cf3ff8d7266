#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace orvo::server {

/// @brief Gives each client a fixed time to deliver a whole request, however it paces its bytes.
///
/// The HTTP library's own timeout counts from the last byte received, so a client sending one byte every few
/// seconds would hold its connection for ever. Here a connection waiting for a request (the first, or the next on a
/// kept-alive connection) is cut once that wait exceeds the limit; one whose request is being answered is left
/// alone. Cutting shuts the socket down, which the library then sees as the client leaving. Thread-safe.
class ConnectionWatch {
public:
    using SteadyClock = std::chrono::steady_clock;

    struct Connection;

    explicit ConnectionWatch(SteadyClock::duration limit);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;

    /// A new connection on the socket, waiting for its first request.
    Connection* opened(int socket);
    /// Must come before the socket is closed, so a cut never reaches a socket number used again.
    void closed(Connection* connection);
    /// The whole request has arrived; its answer may take as long as it takes.
    void answering(Connection* connection);
    /// The answer went out; the clock for the next request starts now.
    void waiting(Connection* connection);

    /// For a server that is stopping: cuts every connection waiting for a request now, and from now on each one as
    /// soon as its answer has gone out.
    void refuseFurtherRequests();

private:
    void watch();
    void cut(Connection* connection);

    SteadyClock::duration m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_refusing = false;
    std::unordered_set<Connection*> m_connections;
    std::thread m_thread;
};

} // namespace orvo::server
