/*
 * Serves HTTP or HTTPS through libmicrohttpd on a listening socket that bind opens itself, so bind
 * must come before start. For each request, the callbacks create a RequestState from the headers,
 * gather the body up to bodyLimit (or read and drop a refused one), then match a route. The
 * handler runs on the event loop or on the storage pool, and a deferred reply goes on to the
 * hashing pool. While work runs on a pool the connection stays suspended, and it is resumed with
 * the reply. ConnectionWatch times each wait for a request. stopAccepting, waitUntilIdle and stop
 * are the order of calls for a graceful shutdown.
 */
#include "http_transport.h"

#include "address_block.h"
#include "connection_watch.h"
#include "http_json.h"
#include "log_line.h"
#include "router.h"
#include "work_pool.h"

#include <arpa/inet.h>
#include <charconv>
#include <cstring>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <optional>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace orvo::server {

namespace {

// A refused body is still read, up to this much, before the refusal goes out and the connection closes: a
// client busy writing would otherwise meet a reset instead of the reply. Larger bodies are cut off at once.
constexpr std::size_t drainLimit = 16 * 1024 * 1024;

// Per connection, for the request line, the headers and the buffers; larger headers are refused.
constexpr std::size_t connectionMemory = 32 * 1024;

// Pending ids in paths are secrets; the log keeps only the route.
std::string pathForLog(const std::string& path)
{
    // Only these two prefixes are shortened: "/consent/abc" is logged as "/consent/…".
    for (const std::string_view prefix : { "/v1/auth/pending/", "/consent/" }) {
        if (path.starts_with(prefix))
            return std::string(prefix) + "…";
    }
    return path;
}

std::string header(MHD_Connection* connection, const char* name)
{
    const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
    // A missing header reads as an empty string.
    return value ? value : "";
}

std::optional<unsigned long long> declaredLength(MHD_Connection* connection)
{
    const std::string text = header(connection, MHD_HTTP_HEADER_CONTENT_LENGTH);
    unsigned long long length = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    // An empty, signed, non-numeric, overflowing or trailing-text value such as "12x" gives
    // nothing; callers then treat it as a length of 0 and check the real size as bytes arrive.
    if (text.empty() || error != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    return length;
}

HttpReply refusal(int status)
{
    HttpReply reply = jsonReply(failure(status, "failed"));
    // What follows a refused body cannot be told from the body: the connection ends with the reply.
    reply.closeConnection = true;
    return reply;
}

// Every thread is busy and the queue full: waiting longer would only make replies late.
HttpReply rateLimited()
{
    HttpReply busy = jsonReply(failure(429, "rate_limited"));
    busy.headers.emplace_back("Retry-After", "1");
    return busy;
}

ConnectionWatch::Connection* watched(MHD_Connection* connection)
{
    // The socket context is what the connection callback stored from ConnectionWatch::opened; it
    // is null when no descriptor was available.
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<ConnectionWatch::Connection*>(info->socket_context) : nullptr;
}

} // namespace

struct HttpTransport::RequestState {
    HttpRequest request;
    // 0 means the request is not refused.
    int refusal = 0; // 411 or 413: the body is read and dropped, then refused
    // Bytes of a refused body read so far, which are counted against drainLimit.
    std::size_t drained = 0;
    // Set once answering has begun; only such requests are counted in m_answering, and completed
    // decrements them.
    bool answering = false;
    // Set once a reply has been queued; any later upload chunks are dropped.
    bool replied = false;
    std::mutex deferredMutex;
    // Written by a worker thread and read by the daemon thread after resume, so it is reached only
    // under deferredMutex.
    std::optional<HttpReply> deferredReply;
};

struct TransportCallbacks {
    // The library calls this first with no context (only the headers are known), then once for
    // each uploaded chunk, then with a size of 0 once the body is complete, and again after each
    // resume.
    static MHD_Result request(void* self, MHD_Connection* connection, const char* url, const char* method, const char*,
        const char* uploadData, std::size_t* uploadSize, void** requestContext)
    {
        auto& transport = *static_cast<HttpTransport*>(self);
        auto* state = static_cast<HttpTransport::RequestState*>(*requestContext);
        if (!state) {
            state = transport.beginRequest(connection, url, method);
            *requestContext = state;
            // A refused request is answered before its body only when the client waits for a
            // go-ahead or has announced more than drainLimit; otherwise the body is drained first.
            const auto length = declaredLength(connection);
            const bool expectsGoAhead = !header(connection, MHD_HTTP_HEADER_EXPECT).empty();
            // A body that is refused anyway is not invited, and one past the drain limit not read at all.
            if (state->refusal && (expectsGoAhead || length.value_or(0) > drainLimit))
                return transport.send(connection, *state, refusal(state->refusal)) ? MHD_YES : MHD_NO;
            return MHD_YES;
        }
        if (state->replied) {
            // Refused early: whatever is still uploaded is dropped with the connection.
            *uploadSize = 0;
            return MHD_YES;
        }
        if (*uploadSize > 0) {
            // Returning MHD_NO makes the library drop the connection.
            const bool more = transport.receive(connection, *state, uploadData, *uploadSize);
            *uploadSize = 0;
            return more ? MHD_YES : MHD_NO;
        }
        // Reached when the body is complete and again after a suspended connection is resumed.
        return transport.answer(connection, *state) ? MHD_YES : MHD_NO;
    }

    static void completed(void* self, MHD_Connection* connection, void** requestContext, MHD_RequestTerminationCode)
    {
        static_cast<HttpTransport*>(self)->completed(
            connection, static_cast<HttpTransport::RequestState*>(*requestContext));
        *requestContext = nullptr;
    }

    // When a connection starts, it gets a watch entry keyed by its descriptor; any other
    // notification removes that entry.
    static void connection(
        void* self, MHD_Connection* connection, void** socketContext, MHD_ConnectionNotificationCode code)
    {
        ConnectionWatch& watch = *static_cast<HttpTransport*>(self)->m_watch;
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            *socketContext = info ? watch.opened(info->connect_fd) : nullptr;
        } else if (*socketContext) {
            watch.closed(static_cast<ConnectionWatch::Connection*>(*socketContext));
            *socketContext = nullptr;
        }
    }
};

// The watch thread starts here, with the same requestTimeout that is given to the library.
HttpTransport::HttpTransport(
    TransportSettings settings, const Router& router, WorkPool& storageWork, WorkPool& heavyWork)
    : m_settings(std::move(settings))
    , m_router(router)
    , m_storageWork(storageWork)
    , m_heavyWork(heavyWork)
    , m_watch(std::make_unique<ConnectionWatch>(m_settings.requestTimeout))
{
}

// The socket is still ours to close only when start never ran or quiesce handed it back.
HttpTransport::~HttpTransport()
{
    stop();
    if (m_listenSocket >= 0)
        ::close(m_listenSocket);
}

int HttpTransport::bind()
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // With AF_UNSPEC both IPv4 and IPv6 results come back; the port is always numeric text.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(m_settings.port);
    const std::string failure = "cannot listen on " + m_settings.host + " port " + port;
    if (getaddrinfo(m_settings.host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        throw std::runtime_error(failure + ": unknown host");
    std::string reason;
    // The first candidate that both binds and listens is kept; reason holds the error of the last
    // one that failed.
    for (const addrinfo* candidate = found; candidate && m_listenSocket < 0; candidate = candidate->ai_next) {
        const int socket = ::socket(candidate->ai_family, candidate->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (socket < 0)
            continue;
        // Only a restart's lingering sockets may share the address; no SO_REUSEPORT, which would let a second
        // server bind the same port and take half of the connections.
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        if (::bind(socket, candidate->ai_addr, candidate->ai_addrlen) == 0
            && ::listen(socket, static_cast<int>(m_settings.listenBacklog)) == 0) {
            m_listenSocket = socket;
            // Tells start whether the library must be told the socket is IPv6.
            m_ipv6 = candidate->ai_family == AF_INET6;
        } else {
            reason = std::strerror(errno);
            ::close(socket);
        }
    }
    freeaddrinfo(found);
    if (m_listenSocket < 0)
        throw std::runtime_error(failure + (reason.empty() ? "" : ": " + reason));

    sockaddr_storage bound {};
    socklen_t length = sizeof bound;
    getsockname(m_listenSocket, reinterpret_cast<sockaddr*>(&bound), &length);
    // With port 0 the system picks a free port, and this reads it back, e.g. for a benchmark that
    // needs the real port.
    return ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                             : reinterpret_cast<sockaddr_in&>(bound).sin_port);
}

void HttpTransport::start()
{
    // Suspend and resume must be allowed, because runOn suspends connections while their work is
    // on a pool.
    unsigned int flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME;
    if (m_ipv6)
        flags |= MHD_USE_IPv6;
    const bool tls = !m_settings.tlsCertificate.empty();
    if (tls)
        flags |= MHD_USE_TLS;
    // Every option value travels as intptr_t.
    const auto number = [](auto value) { return static_cast<intptr_t>(value); };
    std::vector<MHD_OptionItem> options {
        { MHD_OPTION_LISTEN_SOCKET, number(m_listenSocket), nullptr },
        { MHD_OPTION_THREAD_POOL_SIZE, number(m_settings.threads), nullptr },
        { MHD_OPTION_CONNECTION_LIMIT, number(m_settings.maximumConnections), nullptr },
        { MHD_OPTION_PER_IP_CONNECTION_LIMIT, number(m_settings.connectionsPerAddress), nullptr },
        // The library's own timeout counts from the last byte; the watch counts whole requests.
        { MHD_OPTION_CONNECTION_TIMEOUT, number(m_settings.requestTimeout.count()), nullptr },
        { MHD_OPTION_CONNECTION_MEMORY_LIMIT, number(connectionMemory), nullptr },
        { MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&TransportCallbacks::completed), this },
        { MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&TransportCallbacks::connection), this },
    };
    if (tls) {
        // These point into m_settings, which lives as long as the transport and so as long as the
        // daemon.
        options.push_back({ MHD_OPTION_HTTPS_MEM_CERT, 0, m_settings.tlsCertificate.data() });
        options.push_back({ MHD_OPTION_HTTPS_MEM_KEY, 0, m_settings.tlsKey.data() });
    }
    options.push_back({ MHD_OPTION_END, 0, nullptr });
    m_daemon = MHD_start_daemon(flags, 0, nullptr, nullptr, &TransportCallbacks::request, this, MHD_OPTION_ARRAY,
        options.data(), MHD_OPTION_END);
    if (!m_daemon)
        throw std::runtime_error(tls ? "cannot serve HTTPS with the given certificate and key" : "cannot serve HTTP");
    // The daemon owns the socket from here on (and closes it when stopped).
}

void HttpTransport::stopAccepting()
{
    // The exchange makes this run at most once; send reads m_closing to end every connection after
    // its reply.
    if (!m_daemon || m_closing.exchange(true))
        return;
    // Quiesce stops new accepts and returns the listening socket, which is closed here only if it
    // is the one bind opened.
    const MHD_socket listening = MHD_quiesce_daemon(m_daemon);
    if (listening != MHD_INVALID_SOCKET && listening == m_listenSocket) {
        ::close(m_listenSocket);
        m_listenSocket = -1;
    }
    m_watch->refuseFurtherRequests();
}

bool HttpTransport::waitUntilIdle(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(m_idleMutex);
    // False when the deadline passes with requests still being answered.
    return m_idle.wait_until(lock, deadline, [this] { return m_answering == 0; });
}

void HttpTransport::stop()
{
    if (!m_daemon)
        return;
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
    // A listening socket handed to the library is closed by it, unless quiesce gave it back.
    m_listenSocket = -1;
}

HttpTransport::RequestState* HttpTransport::beginRequest(
    MHD_Connection* connection, const char* url, const char* method)
{
    // Freed in completed.
    auto* state = new RequestState;
    HttpRequest& request = state->request;
    request.method = method;
    request.path = url;
    request.contentType = header(connection, MHD_HTTP_HEADER_CONTENT_TYPE);
    request.authorization = header(connection, MHD_HTTP_HEADER_AUTHORIZATION);
    const MHD_ConnectionInfo* peer = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    // Clients whose address is unknown all share the block "unknown".
    request.addressBlock = peer && peer->client_addr ? addressBlock(*peer->client_addr) : "unknown";

    // The client always sends a length; a chunked body has none to check before it is read.
    if (MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING))
        state->refusal = 411;
    else if (declaredLength(connection).value_or(0) > m_settings.bodyLimit)
        state->refusal = 413;
    return state;
}

bool HttpTransport::receive(MHD_Connection* connection, RequestState& state, const char* data, std::size_t size)
{
    // With bodyLimit 1000, 900 bytes held and a chunk of 200 arriving, the request becomes a 413:
    // drained starts at 900 and reaches 1100 after this chunk, and the held body is freed.
    if (!state.refusal && state.request.body.size() + size > m_settings.bodyLimit) {
        state.refusal = 413;
        state.drained = state.request.body.size();
        state.request.body.clear();
    }
    if (!state.refusal) {
        state.request.body.append(data, size);
        return true;
    }
    state.drained += size;
    // A refusal goes out as soon as the drained bytes pass the limit; the request is answered when
    // the body ends otherwise.
    if (state.drained > drainLimit)
        return send(connection, state, refusal(state.refusal));
    return true;
}

bool HttpTransport::answer(MHD_Connection* connection, RequestState& state)
{
    // The reply that deliver stored before it resumed the connection.
    if (state.answering) {
        // Back from the work pool.
        std::optional<HttpReply> reply;
        {
            const std::lock_guard lock(state.deferredMutex);
            reply.swap(state.deferredReply);
        }
        // If no reply was stored, the client gets a 500 and is not left waiting.
        return send(connection, state, reply ? std::move(*reply) : jsonReply(failure(500, "failed")));
    }
    // Counted exactly once per request, before any early reply, because completed decrements
    // whenever answering is set.
    state.answering = true;
    {
        const std::lock_guard lock(m_idleMutex);
        ++m_answering;
    }
    // A request being answered is not cut, however long its handler runs.
    if (ConnectionWatch::Connection* watchedConnection = watched(connection))
        m_watch->answering(watchedConnection);
    if (state.refusal)
        return send(connection, state, refusal(state.refusal));

    const auto route = m_router.match(state.request);
    if (!route)
        return send(connection, state, jsonReply(failure(404, "not_found")));
    // The request is captured by reference; the state stays alive until completed, which comes
    // only after the reply.
    const auto work
        = [handler = route->handler, id = route->id, &request = state.request] { return (*handler)(request, id); };
    // A hash would be refused anyway: say so now, without the checks before it.
    if (route->runs == Router::Runs::OnStorageThreadThenHashing && !m_heavyWork.hasRoom())
        return send(connection, state, rateLimited());
    // Routes that are not for the event loop start on the storage pool, including those that hash
    // afterwards.
    if (route->runs != Router::Runs::OnEventLoop) {
        runOn(m_storageWork, connection, state, work, false);
        return true;
    }
    RouteOutcome outcome;
    try {
        // A handler that throws is logged by method and path and answered with 500.
        outcome = work();
    } catch (...) {
        writeLogLine("internal error on " + state.request.method + ' ' + escapedForLog(pathForLog(state.request.path)));
        outcome = jsonReply(failure(500, "failed"));
    }
    if (auto* reply = std::get_if<HttpReply>(&outcome))
        return send(connection, state, std::move(*reply));
    // A deferred reply made on the event loop goes straight to the hashing pool.
    runOn(
        m_heavyWork, connection, state,
        [deferred = std::move(std::get<DeferredReply>(outcome))] { return RouteOutcome(deferred()); }, false);
    return true;
}

void HttpTransport::runOn(WorkPool& pool, MHD_Connection* connection, RequestState& state,
    std::function<RouteOutcome()> work, bool alreadySuspended)
{
    // Suspended before the work is queued, so a worker can never resume a connection that is not suspended.
    if (!alreadySuspended)
        MHD_suspend_connection(connection);
    // Stores the reply for answer to pick up and then resumes the connection; it is called from
    // whichever thread finishes the work.
    const auto deliver = [connection, &state](HttpReply reply) {
        {
            const std::lock_guard lock(state.deferredMutex);
            state.deferredReply = std::move(reply);
        }
        MHD_resume_connection(connection);
    };
    const std::string what = state.request.method + ' ' + escapedForLog(pathForLog(state.request.path));
    // The first function runs the work and returns what to do next, without doing it itself. If
    // the pool calls the second function instead, the client gets a 503.
    WorkPool::Job job {
        [this, work = std::move(work), deliver, what, connection, &state]() -> std::function<void()> {
            RouteOutcome outcome;
            try {
                outcome = work();
            } catch (...) {
                writeLogLine("internal error on " + what);
                outcome = jsonReply(failure(500, "failed"));
            }
            if (auto* reply = std::get_if<HttpReply>(&outcome))
                return [deliver, reply = std::move(*reply)]() mutable { deliver(std::move(reply)); };
            // A deferred reply from the storage work moves on to the hashing pool; the connection
            // is still suspended, so it is not suspended again.
            return [this, connection, &state, deferred = std::move(std::get<DeferredReply>(outcome))] {
                runOn(
                    m_heavyWork, connection, state, [deferred] { return RouteOutcome(deferred()); }, true);
            };
        },
        [deliver] { deliver(jsonReply(failure(503, "failed"))); },
    };
    // A pool with no room answers 429 at once; deliver also resumes the suspended connection.
    if (!pool.trySubmit(std::move(job)))
        deliver(rateLimited());
}

bool HttpTransport::send(MHD_Connection* connection, RequestState& state, HttpReply reply)
{
    // Set before the response is built, so later upload chunks are dropped even if building fails.
    state.replied = true;
    if (m_closing)
        reply.closeConnection = true;
    MHD_Response* response
        = MHD_create_response_from_buffer(reply.body.size(), reply.body.data(), MHD_RESPMEM_MUST_COPY);
    if (!response)
        return false;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.c_str());
    for (const auto& [name, value] : reply.headers)
        MHD_add_response_header(response, name.c_str(), value.c_str());
    if (reply.closeConnection)
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned int>(reply.status), response);
    // Only our reference is released; the queued response stays with the connection.
    MHD_destroy_response(response);
    if (m_settings.logRequests) {
        writeLogLine(state.request.method + ' ' + escapedForLog(pathForLog(state.request.path)) + ' '
            + std::to_string(reply.status));
    }
    // MHD_NO from the callbacks makes the library close the connection.
    return queued == MHD_YES;
}

void HttpTransport::completed(MHD_Connection* connection, RequestState* state)
{
    // Only requests that reached answer were counted; waking waitUntilIdle lets a shutdown see
    // that the count has reached 0.
    if (state && state->answering) {
        {
            const std::lock_guard lock(m_idleMutex);
            --m_answering;
        }
        m_idle.notify_all();
    }
    delete state;
    // The next request's clock starts when the previous request finishes, which is how a
    // kept-alive connection gets a fresh deadline.
    if (ConnectionWatch::Connection* watchedConnection = watched(connection))
        m_watch->waiting(watchedConnection);
}

} // namespace orvo::server
