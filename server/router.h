#pragma once

#include "http_message.h"

#include <optional>
#include <string>
#include <vector>

namespace orvo::server {

/// @brief Finds the handler of a request by method and path. Filled before serving, then only read.
class Router {
public:
    /// `id` is the path segment after a prefix route's prefix, empty for exact routes.
    using Handler = std::function<RouteOutcome(const HttpRequest& request, const std::string& id)>;

    /// Where a handler runs: on the thread that read the request, which must then never wait, or on a storage
    /// thread, where waiting for the database holds up no other connection. A handler that hashes passwords says
    /// so, and is refused at once while the hashing pool is full.
    enum class Runs { OnEventLoop, OnStorageThread, OnStorageThreadThenHashing };

    void add(std::string method, std::string path, Handler handler, Runs runs = Runs::OnStorageThread);

    /// Paths of the prefix followed by one non-empty segment without a slash, such as a pending id.
    void addWithId(std::string method, std::string prefix, Handler handler, Runs runs = Runs::OnStorageThread);

    struct Match {
        const Handler* handler;
        std::string id;
        Runs runs;
    };
    /// The route of a request; nothing when none matches.
    std::optional<Match> match(const HttpRequest& request) const;

    /// The handler's outcome, or a JSON 404 "not_found" when no route matches.
    RouteOutcome dispatch(const HttpRequest& request) const;

private:
    struct Route {
        std::string method;
        std::string path;
        bool takesId;
        Handler handler;
        Runs runs;
    };
    std::vector<Route> m_routes;
};

} // namespace orvo::server
