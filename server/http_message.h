#pragma once

#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace orvo::server {

/// @brief A request as the handlers see it: the whole body read, the path already percent-decoded.
struct HttpRequest {
    std::string method;
    std::string path;
    std::string contentType;
    std::string authorization;
    std::string body;
    /// The client's address block (see addressBlock), what per-client limits count by.
    std::string addressBlock;
};

struct HttpReply {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    /// Ends the connection after this reply, as after a body that was refused unread.
    bool closeConnection = false;
};

/// Work that makes the reply on the password-hashing pool rather than on the thread that read the request.
using DeferredReply = std::function<HttpReply()>;

using RouteOutcome = std::variant<HttpReply, DeferredReply>;

} // namespace orvo::server
