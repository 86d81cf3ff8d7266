#pragma once

#include "http_message.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

struct MHD_Daemon;
struct MHD_Connection;

namespace orvo::server {

class ConnectionWatch;
class Router;
class WorkPool;

struct TransportSettings {
    std::string host;
    int port = 0;
    /// PEM texts; an empty certificate serves plain HTTP.
    std::string tlsCertificate;
    std::string tlsKey;
    unsigned threads = 2;
    unsigned maximumConnections = 1000;
    unsigned connectionsPerAddress = 256;
    unsigned listenBacklog = 1024;
    /// How long a client may take to send a whole request; also how long a kept-alive connection may idle.
    std::chrono::seconds requestTimeout { 10 };
    std::size_t bodyLimit = 64 * 1024;
    bool logRequests = true;
};

/// @brief The HTTP(S) side: an event loop per thread (libmicrohttpd with epoll), so idle and slow connections cost
/// no thread. Requests reach the router whole. Handlers that touch storage run on the storage pool, and deferred
/// replies (password hashing) on the heavy pool, while their connection waits suspended; the loops serve the rest
/// meanwhile, so an estimate waits behind neither a database nor a hash.
class HttpTransport {
public:
    HttpTransport(TransportSettings settings, const Router& router, WorkPool& storageWork, WorkPool& heavyWork);
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    /// Binds and listens, so connections wait in the backlog until start(); returns the port. Throws
    /// std::runtime_error.
    int bind();

    /// Starts the event loops. Throws std::runtime_error (for instance for a certificate the library refuses).
    void start();

    /// Closes the listening socket and every connection that waits for a request; requests being answered go on,
    /// and their replies close their connections.
    void stopAccepting();

    /// Waits until no request is being answered, at most until the deadline; true when none is.
    bool waitUntilIdle(std::chrono::steady_clock::time_point deadline);

    /// Ends every connection and the event loops.
    void stop();

private:
    struct RequestState;

    // The library's callbacks, which call the members below.
    friend struct TransportCallbacks;

    RequestState* beginRequest(MHD_Connection* connection, const char* url, const char* method);
    bool receive(MHD_Connection* connection, RequestState& state, const char* data, std::size_t size);
    bool answer(MHD_Connection* connection, RequestState& state);
    /// Runs the work on the pool while the connection waits; an outcome that defers again goes to the heavy pool.
    void runOn(WorkPool& pool, MHD_Connection* connection, RequestState& state, std::function<RouteOutcome()> work,
        bool alreadySuspended);
    bool send(MHD_Connection* connection, RequestState& state, HttpReply reply);
    void completed(MHD_Connection* connection, RequestState* state);

    TransportSettings m_settings;
    const Router& m_router;
    WorkPool& m_storageWork;
    WorkPool& m_heavyWork;
    std::unique_ptr<ConnectionWatch> m_watch;
    int m_listenSocket = -1;
    bool m_ipv6 = false;
    MHD_Daemon* m_daemon = nullptr;
    std::atomic<bool> m_closing { false };
    std::mutex m_idleMutex;
    std::condition_variable m_idle;
    std::size_t m_answering = 0;
};

} // namespace orvo::server
