#pragma once

#include "http_message.h"
#include "router.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvo::server {

/// @brief A status and the JSON object sent with it.
struct JsonReply {
    int status = 200;
    nlohmann::json body;
};

/// {"error": code} with an error status.
JsonReply failure(int status, std::string_view code);

HttpReply jsonReply(const JsonReply& reply);
HttpReply htmlReply(int status, std::string html);

/// The request body as a JSON object; nothing unless the content type is JSON and the body a JSON object.
std::optional<nlohmann::json> jsonObjectBody(const HttpRequest& request);

/// A reply now, or work for the password-hashing pool that makes it there.
using JsonOutcome = std::variant<JsonReply, std::function<JsonReply()>>;
using JsonHandler = std::function<JsonOutcome(const HttpRequest&, const nlohmann::json&)>;

/// Routes POSTs of a JSON object to the handler; any other body gets 400 "failed" without reaching it.
void postJson(
    Router& router, const std::string& path, JsonHandler handler, Router::Runs runs = Router::Runs::OnStorageThread);

/// A member that must be text; nothing when it is missing or of another type.
std::optional<std::string> requiredText(const nlohmann::json& object, const char* key);

/// A member that may be missing or null (read as ""); nothing when it has another type.
std::optional<std::string> optionalText(const nlohmann::json& object, const char* key);

/// The media type of a Content-Type value, lower-cased, without parameters and blanks.
std::string mediaType(std::string_view contentType);

} // namespace orvo::server
