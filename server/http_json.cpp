#include "http_json.h"

#include <algorithm>

namespace orvo::server {

JsonReply failure(int status, std::string_view code)
{
    return JsonReply { status, nlohmann::json { { "error", code } } };
}

void sendJson(httplib::Response& response, const JsonReply& reply)
{
    response.status = reply.status;
    // Replies carry tokens and codes: no cache may keep them.
    response.set_header("Cache-Control", "no-store");
    // Every text placed in a reply came from parsed JSON or from this server, so it is valid UTF-8; replacing
    // still beats throwing should that ever change.
    response.set_content(
        reply.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json; charset=utf-8");
}

void sendHtml(httplib::Response& response, int status, std::string html)
{
    response.status = status;
    response.set_header("Cache-Control", "no-store");
    // The page decides a sign-in with one click: no other site may frame it, run script in it or learn its
    // address (which holds the pending id) from a referrer.
    response.set_header("Content-Security-Policy",
        "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'");
    response.set_header("X-Frame-Options", "DENY");
    response.set_header("Referrer-Policy", "no-referrer");
    response.set_content(std::move(html), "text/html; charset=utf-8");
}

std::optional<nlohmann::json> jsonObjectBody(const httplib::Request& request)
{
    std::string mediaType = request.get_header_value("Content-Type");
    mediaType = mediaType.substr(0, mediaType.find(';'));
    std::erase_if(mediaType, [](char c) { return c == ' ' || c == '\t'; });
    std::ranges::transform(mediaType, mediaType.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    // Requiring JSON keeps plain HTML forms of other sites from posting here.
    if (mediaType != "application/json")
        return std::nullopt;

    nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return std::nullopt;
    return body;
}

void postJson(httplib::Server& http, const std::string& path, JsonHandler handler)
{
    http.Post(path, [handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
        const auto body = jsonObjectBody(request);
        sendJson(response, body ? handler(request, *body) : failure(400, "failed"));
    });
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
