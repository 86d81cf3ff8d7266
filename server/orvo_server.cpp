#include "orvo_server.h"

#include "http_json.h"
#include "http_transport.h"
#include "route_estimate.h"
#include "routes_auth.h"
#include "routes_provider.h"
#include "routes_session.h"
#include "server_context.h"
#include "work_pool.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace orvo::server {

namespace {

// Hashing runs below the request threads' priority, so estimates and polls come first on a busy machine.
constexpr int hashingNiceness = 10;

// Requests that touch storage and may wait for it; beyond these they get 429 at once.
constexpr std::size_t storageQueue = 1024;

unsigned cores() { return std::max(1U, std::thread::hardware_concurrency()); }

// The host part of an address a browser can open; a wildcard listener is reached through loopback.
std::string reachableHost(const std::string& host)
{
    if (host == "0.0.0.0")
        return "127.0.0.1";
    if (host == "::")
        return "[::1]";
    if (host.find(':') != std::string::npos)
        return "[" + host + "]";
    return host;
}

std::string fileText(const std::string& path, const std::string& what)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file || text.str().empty())
        throw std::runtime_error("cannot read the TLS " + what + " " + path);
    return text.str();
}

JsonReply estimateRoute(const nlohmann::json& body)
{
    const auto route = parseRouteRequest(body);
    if (!route)
        return failure(400, "failed");
    return JsonReply { 200, { { "minutes", drivingMinutes(route->origin, route->destination) } } };
}

TransportSettings transportSettings(const ServerOptions& options)
{
    TransportSettings settings;
    settings.host = options.host;
    settings.port = options.port;
    if (options.usesTls()) {
        settings.tlsCertificate = fileText(options.tlsCertificatePath, "certificate");
        settings.tlsKey = fileText(options.tlsKeyPath, "key");
    }
    settings.threads = cores();
    settings.maximumConnections = options.maximumConnections;
    settings.connectionsPerAddress = options.connectionsPerAddress;
    settings.listenBacklog = options.listenBacklog;
    settings.requestTimeout = std::chrono::seconds(options.requestTimeoutSeconds);
    settings.logRequests = !options.quiet;
    return settings;
}

std::size_t hashWorkers(const ServerOptions& options) { return options.hashWorkers ? options.hashWorkers : cores(); }

// Storage threads mostly wait for the database, so there are more of them than cores.
std::size_t storageWorkers() { return std::max<std::size_t>(4, 2 * cores()); }

} // namespace

OrvoServer::OrvoServer(ServerOptions options)
{
    TransportSettings settings = transportSettings(options);
    const std::size_t workers = hashWorkers(options);
    const std::size_t queue = options.hashQueue.value_or(2 * workers);
    // Every storage thread and every hashing thread may hold a database connection at once.
    m_context = std::make_unique<ServerContext>(std::move(options), storageWorkers() + workers + 1);
    registerAuthRoutes(m_router, *m_context);
    registerProviderRoutes(m_router, *m_context);
    registerSessionRoute(m_router, *m_context);
    // Pure arithmetic: answered on the thread that read it, behind nothing.
    postJson(
        m_router, "/v1/route", [](const HttpRequest&, const nlohmann::json& body) { return estimateRoute(body); },
        Router::Runs::OnEventLoop);
    m_storage = std::make_unique<WorkPool>(storageWorkers(), storageQueue, "orvo-store", 0);
    m_hashing = std::make_unique<WorkPool>(workers, queue, "orvo-hash", hashingNiceness);
    m_transport = std::make_unique<HttpTransport>(std::move(settings), m_router, *m_storage, *m_hashing);
}

OrvoServer::~OrvoServer()
{
    if (m_started)
        shutdown(std::chrono::seconds(0));
    m_storage->stop();
    m_hashing->stop();
}

int OrvoServer::bind()
{
    const ServerOptions& options = m_context->options;
    const int port = m_transport->bind();
    m_context->baseUrl
        = (options.usesTls() ? "https://" : "http://") + reachableHost(options.host) + ":" + std::to_string(port);
    return port;
}

const std::string& OrvoServer::baseUrl() const { return m_context->baseUrl; }

void OrvoServer::start()
{
    m_transport->start();
    m_started = true;
}

void OrvoServer::shutdown(std::chrono::steady_clock::duration grace)
{
    if (!m_started || m_stopped)
        return;
    m_stopped = true;
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + grace;
    // The last part of the grace is kept for the replies of the hashes that are cancelled.
    const auto flush = std::min<std::chrono::steady_clock::duration>(grace / 5, 1s);
    m_transport->stopAccepting();
    m_transport->waitUntilIdle(deadline - flush);
    // Work still queued answers 503 now; what runs finishes. The replies go out before the end. Storage first: its
    // work may hand a hash on.
    m_storage->stop();
    m_hashing->stop();
    m_transport->waitUntilIdle(std::max(deadline, std::chrono::steady_clock::now() + 100ms));
    m_transport->stop();
}

} // namespace orvo::server
