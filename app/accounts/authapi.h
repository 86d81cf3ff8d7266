#pragma once

#include "accounts/authserver.h"
#include "core/codedexception.h"

#include "platform/platform.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

class QObject;
struct HttpReply;

/// A JSON value as it travels to and from the auth server. Bodies keep their keys in the order they were set,
/// and numbers keep their written kind (7 is not 7.0).
using AuthJson = nlohmann::ordered_json;

/// @brief A failure that the auth server reported, or that its client read from a reply: one short code such as
/// "failed" or "email_taken". The sign-in screen turns the code into a sentence.
class AuthApiException : public CodedException
{
public:
    using CodedException::CodedException;
};

/// @brief The exchange itself failed (no connection, refused TLS, time limit, a body too big, a redirect to
/// another origin). Passed on as it came.
class AuthTransportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// @brief A reply body that could not be read as text in the charset it names. Bodies that are text but not
/// JSON fail with the JSON reader's own exception.
class AuthFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// @brief What a request ended with: the reply object, or the failure as it was raised.
class AuthResult
{
public:
    static AuthResult success(AuthJson reply);
    static AuthResult failure(std::exception_ptr error);
    template <typename Failure> static AuthResult failure(Failure error)
    {
        return failure(std::make_exception_ptr(std::move(error)));
    }

    bool ok() const { return !m_error; }
    /// The reply object; empty after a failure.
    const AuthJson &reply() const { return m_reply; }
    const std::exception_ptr &error() const { return m_error; }
    /// The reply object, or the failure rethrown.
    const AuthJson &get() const;

private:
    AuthJson m_reply = AuthJson::object();
    std::exception_ptr m_error;
};

/// @brief The client's only road to the auth server: one JSON request and its reply, and the provider sign-in
/// that opens the browser and polls until the server has the result. It keeps nothing between calls; every
/// wait goes through the platform's scheduler and every request through its HTTP client, and each call
/// completes later, on the UI thread, by calling its Done exactly once (unless its context is gone by then).
class AuthApi
{
public:
    using Done = std::function<void(const AuthResult &)>;

    static constexpr std::chrono::milliseconds pollInterval { 1000 };
    static constexpr int pollLimit = 180;
    static constexpr qsizetype maxPendingIdLength = 128;

    AuthApi(const Platform &platform, const AuthServer &server);

    /// POSTs @p body (an object; null sends "{}") to the base address followed by @p path.
    void post(const QString &path, const AuthJson &body, QObject *context, Done done) const;
    /// Starts a sign-in with @p provider on the server, opens its page in the browser and polls once a second
    /// until the server reports "ready" (the result is that poll's reply), "error", or the polls run out. A page
    /// that is not a secure address, or a pending id that is not 1 to 128 of [A-Za-z0-9_-], fails the sign-in
    /// before the browser opens.
    void finishProvider(const QString &provider, QObject *context, Done done) const;

    /// The reply object of a completed exchange, or why there is none.
    static AuthResult readReply(const HttpReply &reply);
    /// The text form of @p object's @p key: a string as it is, a number in decimal. None when the key is absent
    /// or holds null, a truth value, an array or an object.
    static std::optional<QString> textOf(const AuthJson &object, const char *key);

private:
    /// Any method other than "POST" goes as a GET, without a body or headers of its own.
    void send(const QString &method, const QString &path, const std::optional<AuthJson> &body, QObject *context,
        Done done) const;
    void poll(const QString &path, int attempt, QObject *context, Done done) const;

    Platform m_platform;
    AuthServer m_server;
};
