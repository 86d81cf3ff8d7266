#pragma once

namespace httplib {
class Server;
}

namespace orvo::server {

struct ServerContext;

/// Provider start, the client's poll of a pending sign-in, and the consent page the browser shows.
void registerProviderRoutes(httplib::Server& http, ServerContext& context);

} // namespace orvo::server
