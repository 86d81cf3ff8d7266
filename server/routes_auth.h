#pragma once

namespace httplib {
class Server;
}

namespace orvo::server {

struct ServerContext;

/// E-mail register and login, phone start and verify.
void registerAuthRoutes(httplib::Server& http, ServerContext& context);

} // namespace orvo::server
