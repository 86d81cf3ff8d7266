/*
 * Keeps routes in the order they were added. match scans them and takes the first one whose method
 * fits and whose path is either equal or, for id routes, the prefix followed by one slash-free
 * segment. dispatch calls that handler or replies 404.
 */
#include "router.h"

#include "http_json.h"

namespace orvo::server {

void Router::add(std::string method, std::string path, Handler handler, Runs runs)
{
    m_routes.push_back(Route { std::move(method), std::move(path), false, std::move(handler), runs });
}

void Router::addWithId(std::string method, std::string prefix, Handler handler, Runs runs)
{
    m_routes.push_back(Route { std::move(method), std::move(prefix), true, std::move(handler), runs });
}

std::optional<Router::Match> Router::match(const HttpRequest& request) const
{
    // The first fit wins, so the order of registration decides between overlapping routes.
    for (const Route& route : m_routes) {
        if (route.method != request.method)
            continue;
        if (!route.takesId) {
            if (request.path == route.path)
                return Match { &route.handler, {}, route.runs };
            continue;
        }
        if (!request.path.starts_with(route.path))
            continue;
        // With prefix "/consent/", the path "/consent/abc" yields "abc". "/consent/" yields an
        // empty id and "/consent/a/b" contains a slash, so neither matches.
        std::string id = request.path.substr(route.path.size());
        if (!id.empty() && id.find('/') == std::string::npos)
            return Match { &route.handler, std::move(id), route.runs };
    }
    return std::nullopt;
}

RouteOutcome Router::dispatch(const HttpRequest& request) const
{
    const auto found = match(request);
    if (!found)
        return jsonReply(failure(404, "not_found"));
    return (*found->handler)(request, found->id);
}

} // namespace orvo::server
