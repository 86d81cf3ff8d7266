/*
 * Each connection the server holds gets a deadline for its next whole request, and one background
 * thread, waking every checkInterval, shuts down any connection still waiting past it. opened,
 * answering, waiting and closed move a connection between waiting and being answered under one
 * mutex, which the watch thread also holds while it scans. A Connection is allocated by opened and
 * freed by closed or, for any left over, by the destructor.
 */
#include "connection_watch.h"

#include <pthread.h>
#include <sys/socket.h>

namespace orvo::server {

namespace {

// Deadlines are met to within this; far below any limit worth setting.
constexpr auto checkInterval = std::chrono::milliseconds(200);

} // namespace

// One per client connection; the socket is only shut down here, never closed, so its descriptor
// stays with the HTTP library.
struct ConnectionWatch::Connection {
    int socket;
    bool waitingForRequest = true;
    // Keeps a connection from being shut down twice, since the watch thread and
    // refuseFurtherRequests can both reach it.
    bool cut = false;
    SteadyClock::time_point deadline;
};

ConnectionWatch::ConnectionWatch(SteadyClock::duration limit)
    : m_limit(limit)
    , m_thread([this] { watch(); })
{
}

ConnectionWatch::~ConnectionWatch()
{
    {
        // Set under the lock so the watch loop's next check of m_stopping sees it.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // Joined before the connections are deleted, so the watch thread never reads one that was
    // freed.
    m_thread.join();
    for (Connection* connection : m_connections)
        delete connection;
}

ConnectionWatch::Connection* ConnectionWatch::opened(int socket)
{
    // The first request's clock starts at the moment the connection opens.
    auto* connection = new Connection { socket, true, false, SteadyClock::now() + m_limit };
    const std::lock_guard lock(m_mutex);
    m_connections.insert(connection);
    return connection;
}

void ConnectionWatch::closed(Connection* connection)
{
    {
        const std::lock_guard lock(m_mutex);
        m_connections.erase(connection);
    }
    // Deleted outside the lock, after the erase, when the watch thread can no longer find it.
    delete connection;
}

void ConnectionWatch::answering(Connection* connection)
{
    const std::lock_guard lock(m_mutex);
    connection->waitingForRequest = false;
}

void ConnectionWatch::waiting(Connection* connection)
{
    const std::lock_guard lock(m_mutex);
    connection->waitingForRequest = true;
    // With a limit of 30 s and an answer sent at time t, the next request must be complete by t +
    // 30 s.
    connection->deadline = SteadyClock::now() + m_limit;
    if (m_refusing)
        cut(connection);
}

void ConnectionWatch::refuseFurtherRequests()
{
    const std::lock_guard lock(m_mutex);
    m_refusing = true;
    for (Connection* connection : m_connections) {
        if (connection->waitingForRequest)
            cut(connection);
    }
}

void ConnectionWatch::cut(Connection* connection)
{
    if (connection->cut)
        return;
    connection->cut = true;
    ::shutdown(connection->socket, SHUT_RDWR);
}

void ConnectionWatch::watch()
{
    pthread_setname_np(pthread_self(), "orvo-watch");
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        // Only the destructor notifies; otherwise the loop wakes on the interval.
        m_wake.wait_for(lock, checkInterval);
        const auto now = SteadyClock::now();
        for (Connection* connection : m_connections) {
            if (connection->waitingForRequest && now >= connection->deadline)
                cut(connection);
        }
    }
}

} // namespace orvo::server
