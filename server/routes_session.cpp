/*
 * Resolves a bearer token to its account by digesting it with tokenDigest and asking the store for
 * that digest at the current time, so only a session not yet expired answers.
 */
#include "routes_session.h"

#include "http_json.h"
#include "secrets.h"
#include "server_context.h"
#include "sessions.h"

namespace orvo::server {

namespace {

JsonReply currentSession(ServerContext& context, const HttpRequest& request)
{
    // The match is case-sensitive with exactly one space: for "Bearer abc" the digest is taken of
    // "abc", while "bearer abc" is refused.
    constexpr std::string_view scheme = "Bearer ";
    const std::string_view authorization = request.authorization;
    // Unknown, expired and missing tokens read alike: the holder is signed out.
    if (!authorization.starts_with(scheme))
        return failure(401, "session_invalid");
    const auto account
        = context.storage.accounts->sessionAccount(tokenDigest(authorization.substr(scheme.size())), Clock::now());
    if (!account)
        return failure(401, "session_invalid");
    return JsonReply { 200, { { "user", userJson(*account) } } };
}

} // namespace

void registerSessionRoute(Router& router, ServerContext& context)
{
    router.add("GET", "/v1/auth/session", [&context](const HttpRequest& request, const std::string&) -> RouteOutcome {
        return jsonReply(currentSession(context, request));
    });
}

} // namespace orvo::server
