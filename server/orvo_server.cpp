#include "orvo_server.h"

#include "http_json.h"
#include "route_estimate.h"
#include "routes_auth.h"
#include "routes_provider.h"
#include "server_context.h"

#include <iostream>
#include <stdexcept>

namespace orvo::server {

namespace {

constexpr std::size_t maximumBodyBytes = 64 * 1024;

// Pending ids in paths are secrets; the log keeps only the route.
std::string pathForLog(const std::string& path)
{
    for (const std::string_view prefix : { "/v1/auth/pending/", "/consent/" }) {
        if (path.starts_with(prefix))
            return std::string(prefix) + "…";
    }
    return path;
}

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

// The library's default on Linux is SO_REUSEPORT, which lets a second server bind the same port and take half
// of the connections (with its own pending sign-ins). Only a restart's lingering sockets may share the address.
void bindExclusively(socket_t socket)
{
#ifdef _WIN32
    const BOOL yes = TRUE;
    setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
#else
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#endif
}

JsonReply estimateRoute(const nlohmann::json& body)
{
    const auto route = parseRouteRequest(body);
    if (!route)
        return failure(400, "failed");
    return JsonReply { 200, { { "minutes", drivingMinutes(route->origin, route->destination) } } };
}

} // namespace

OrvoServer::OrvoServer(ServerOptions options)
    : m_context(std::make_unique<ServerContext>(std::move(options)))
{
    const ServerOptions& chosen = m_context->options;
    if (chosen.usesTls()) {
        auto tls = std::make_unique<httplib::SSLServer>(chosen.tlsCertificatePath.c_str(), chosen.tlsKeyPath.c_str());
        if (!tls->is_valid())
            throw std::runtime_error(
                "cannot load the TLS certificate " + chosen.tlsCertificatePath + " and key " + chosen.tlsKeyPath);
        m_http = std::move(tls);
    } else {
        m_http = std::make_unique<httplib::Server>();
    }
    registerRoutes();
}

OrvoServer::~OrvoServer() = default;

void OrvoServer::registerRoutes()
{
    httplib::Server& http = *m_http;
    http.set_socket_options(bindExclusively);
    // Headers and body leave in separate writes; with Nagle's algorithm the body would wait for the client's
    // delayed acknowledgement, some 40 ms per reply.
    http.set_tcp_nodelay(true);
    http.set_payload_max_length(maximumBodyBytes);

    // The library holds only bodies with a length to its limit; a chunked body would be read whole into memory.
    // The client always sends a length, so a chunked request is refused before its body is read.
    http.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (!request.has_header("Transfer-Encoding"))
            return httplib::Server::HandlerResponse::Unhandled;
        sendJson(response, failure(411, "failed"));
        return httplib::Server::HandlerResponse::Handled;
    });

    registerAuthRoutes(http, *m_context);
    registerProviderRoutes(http, *m_context);
    postJson(
        http, "/v1/route", [](const httplib::Request&, const nlohmann::json& body) { return estimateRoute(body); });

    // Statuses that the library sets by itself (unknown path 404, body too large 413, unreadable request 400)
    // arrive here without a body; they get the same JSON shape as every other reply.
    const httplib::Server::HandlerWithResponse fillEmptyError
        = [](const httplib::Request&, httplib::Response& response) {
              if (!response.body.empty())
                  return httplib::Server::HandlerResponse::Unhandled;
              sendJson(response, failure(response.status, response.status == 404 ? "not_found" : "failed"));
              return httplib::Server::HandlerResponse::Handled;
          };
    http.set_error_handler(fillEmptyError);
    http.set_exception_handler([](const httplib::Request& request, httplib::Response& response, std::exception_ptr) {
        std::cerr << "internal error on " << request.method << ' ' << pathForLog(request.path) << '\n';
        sendJson(response, failure(500, "failed"));
    });
    if (!m_context->options.quiet) {
        http.set_logger([](const httplib::Request& request, const httplib::Response& response) {
            // One write per line keeps lines of parallel requests apart.
            std::cerr << (request.method + ' ' + pathForLog(request.path) + ' ' + std::to_string(response.status)
                + '\n');
        });
    }
}

int OrvoServer::bind()
{
    const ServerOptions& options = m_context->options;
    int port = options.port;
    if (port == 0)
        port = m_http->bind_to_any_port(options.host);
    else if (!m_http->bind_to_port(options.host, port))
        port = -1;
    if (port <= 0)
        throw std::runtime_error("cannot listen on " + options.host + " port " + std::to_string(options.port));
    m_context->baseUrl
        = (options.usesTls() ? "https://" : "http://") + reachableHost(options.host) + ":" + std::to_string(port);
    return port;
}

const std::string& OrvoServer::baseUrl() const { return m_context->baseUrl; }

bool OrvoServer::serve() { return m_http->listen_after_bind(); }

bool OrvoServer::isRunning() const { return m_http->is_running(); }

void OrvoServer::stop() { m_http->stop(); }

} // namespace orvo::server
