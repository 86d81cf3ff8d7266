#pragma once

namespace orvo::server {

class Router;
struct ServerContext;

/// E-mail register and login (hashed on the work pool), phone start and verify.
void registerAuthRoutes(Router& router, ServerContext& context);

} // namespace orvo::server
