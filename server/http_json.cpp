#include "http_json.h"

#include <algorithm>

namespace orvo::server {

JsonReply failure(int status, std::string_view code)
{
    return JsonReply { status, nlohmann::json { { "error", code } } };
}

HttpReply jsonReply(const JsonReply& reply)
{
    // Every text placed in a reply came from parsed JSON or from this server, so it is valid UTF-8; replacing
    // still beats throwing should that ever change.
    return HttpReply { reply.status, "application/json; charset=utf-8",
        reply.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
        // Replies carry tokens and codes: no cache may keep them.
        { { "Cache-Control", "no-store" } }, false };
}

HttpReply htmlReply(int status, std::string html)
{
    return HttpReply { status, "text/html; charset=utf-8", std::move(html),
        {
            { "Cache-Control", "no-store" },
            // The page decides a sign-in with one click: no other site may frame it, run script in it or learn its
            // address (which holds the pending id) from a referrer.
            { "Content-Security-Policy",
                "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'" },
            { "X-Frame-Options", "DENY" },
            { "Referrer-Policy", "no-referrer" },
        },
        false };
}

std::string mediaType(std::string_view contentType)
{
    std::string type(contentType.substr(0, contentType.find(';')));
    std::erase_if(type, [](char c) { return c == ' ' || c == '\t'; });
    std::ranges::transform(type, type.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    return type;
}

std::optional<nlohmann::json> jsonObjectBody(const HttpRequest& request)
{
    // Requiring JSON keeps plain HTML forms of other sites from posting here.
    if (mediaType(request.contentType) != "application/json")
        return std::nullopt;

    nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return std::nullopt;
    return body;
}

void postJson(Router& router, const std::string& path, JsonHandler handler, Router::Runs runs)
{
    router.add(
        "POST", path,
        [handler = std::move(handler)](const HttpRequest& request, const std::string&) -> RouteOutcome {
            const auto body = jsonObjectBody(request);
            if (!body)
                return jsonReply(failure(400, "failed"));
            JsonOutcome outcome = handler(request, *body);
            if (auto* reply = std::get_if<JsonReply>(&outcome))
                return jsonReply(*reply);
            return DeferredReply(
                [work = std::move(std::get<std::function<JsonReply()>>(outcome))] { return jsonReply(work()); });
        },
        runs);
}

std::optional<std::string> requiredText(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

std::optional<std::string> optionalText(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::string();
    if (!found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

} // namespace orvo::server
