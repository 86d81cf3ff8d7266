#pragma once

namespace orvo::server {

class Router;
struct ServerContext;

/// GET /v1/auth/session: whose a bearer token is, while its session lives.
void registerSessionRoute(Router& router, ServerContext& context);

} // namespace orvo::server
