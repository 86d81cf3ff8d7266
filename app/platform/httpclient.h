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
    /// Zero means no limit of the client's own.
    std::chrono::milliseconds timeout { 0 };
};

struct HttpReply
{
    /// Empty when the exchange completed; otherwise why it did not (no connection, TLS, time limit).
    QString transportError;
    int status = 0;
    QByteArray contentType;
    QByteArray body;

    bool completed() const { return transportError.isEmpty(); }
};

/// @brief Sends one HTTP request and reports the reply later on the UI thread.
class HttpClient
{
public:
    using Done = std::function<void(const HttpReply &)>;

    virtual ~HttpClient() = default;

    /// @p done is called exactly once, unless @p context is destroyed first.
    virtual void send(const HttpRequest &request, QObject *context, Done done) = 0;
};
