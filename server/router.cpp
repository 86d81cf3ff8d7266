#include "router.h"

#include "http_json.h"

namespace orvo::server {

void Router::add(std::string method, std::string path, Handler handler)
{
    m_routes.push_back(Route { std::move(method), std::move(path), false, std::move(handler) });
}

void Router::addWithId(std::string method, std::string prefix, Handler handler)
{
    m_routes.push_back(Route { std::move(method), std::move(prefix), true, std::move(handler) });
}

RouteOutcome Router::dispatch(const HttpRequest& request) const
{
    for (const Route& route : m_routes) {
        if (route.method != request.method)
            continue;
        if (!route.takesId) {
            if (request.path == route.path)
                return route.handler(request, {});
            continue;
        }
        if (!request.path.starts_with(route.path))
            continue;
        const std::string id = request.path.substr(route.path.size());
        if (!id.empty() && id.find('/') == std::string::npos)
            return route.handler(request, id);
    }
    return jsonReply(failure(404, "not_found"));
}

} // namespace orvo::server
