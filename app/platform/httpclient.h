#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <utility>

struct HttpRequest
{
    QByteArray method = "GET";
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    /// The whole exchange, reply body included, ends within this; zero means no limit of the client's own.
    std::chrono::milliseconds deadline { 0 };
};

struct HttpReply
{
    /// Empty when the exchange completed; otherwise why it did not (no connection, TLS, the deadline, a body
    /// over the cap, a redirect to another origin).
    QString transportError;
    int status = 0;
    QByteArray contentType;
    QByteArray body;

    bool completed() const { return transportError.isEmpty(); }
};

/// @brief Sends one HTTP request and reports the reply later on the UI thread.
///
/// Redirects are followed only within the request's origin (scheme, host and port), so a body such as a
/// password never travels to a server the caller did not name. Replies are small JSON documents: a body over
/// maxReplyBytes is cut off and reported as a transport failure.
class HttpClient
{
public:
    using Done = std::function<void(const HttpReply &)>;

    static constexpr qint64 maxReplyBytes = 1024 * 1024;

    virtual ~HttpClient() = default;

    /// @p done is called exactly once, unless @p context is destroyed first.
    virtual void send(const HttpRequest &request, QObject *context, Done done) = 0;
};
