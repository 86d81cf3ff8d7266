#pragma once

namespace orvo::server {

class Router;
struct ServerContext;

/// Provider start, the client's poll of a pending sign-in, and the consent page the browser shows.
void registerProviderRoutes(Router& router, ServerContext& context);

} // namespace orvo::server
