#pragma once

#include <functional>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace orvo::server {

/// @brief A status and the JSON object sent with it.
struct JsonReply {
    int status = 200;
    nlohmann::json body;
};

/// {"error": code} with an error status.
JsonReply failure(int status, std::string_view code);

void sendJson(httplib::Response& response, const JsonReply& reply);
void sendHtml(httplib::Response& response, int status, std::string html);

/// The request body as a JSON object; nothing unless the content type is JSON and the body a JSON object.
std::optional<nlohmann::json> jsonObjectBody(const httplib::Request& request);

using JsonHandler = std::function<JsonReply(const httplib::Request&, const nlohmann::json&)>;

/// Routes POSTs of a JSON object to the handler; any other body gets 400 "failed" without reaching it.
void postJson(httplib::Server& http, const std::string& path, JsonHandler handler);

/// A member that must be text; nothing when it is missing or of another type.
std::optional<std::string> requiredText(const nlohmann::json& object, const char* key);

/// A member that may be missing or null (read as ""); nothing when it has another type.
std::optional<std::string> optionalText(const nlohmann::json& object, const char* key);

} // namespace orvo::server
