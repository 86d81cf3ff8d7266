#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

/// @brief A small HTTP/1.1 server on a free loopback port, run by the test's own event loop. Each request goes to
/// the test's handler, which answers on the socket as it likes: whole, a byte at a time, or never.
class LocalHttpServer
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QByteArray body;
    };
    using Handler = std::function<void(const Request &, QTcpSocket *)>;

    explicit LocalHttpServer(Handler handler = {})
        : m_handler(std::move(handler))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    }

    bool isListening() const { return m_server.isListening(); }
    /// "http://127.0.0.1:PORT", the way a base address is written.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    int connections() const { return m_connections; }
    const QList<Request> &requests() const { return m_requests; }

    /// A whole reply: status line, @p headers (each ending in CRLF), its length, and the body.
    static QByteArray reply(int status, const QByteArray &body,
        const QByteArray &headers = "Content-Type: application/json\r\n")
    {
        return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n" + headers
            + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    /// Writes @p bytes and closes once they are out.
    static void answer(QTcpSocket *socket, const QByteArray &bytes)
    {
        socket->write(bytes);
        socket->disconnectFromHost();
    }
    /// Writes @p head at once, then one byte of @p body every @p interval.
    static void trickle(QTcpSocket *socket, const QByteArray &head, const QByteArray &body,
        std::chrono::milliseconds interval)
    {
        socket->write(head);
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent] {
            if (*sent == body.size())
                return timer->stop();
            socket->write(body.mid((*sent)++, 1));
        });
        timer->start(interval);
    }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++m_connections;
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                while (std::optional<Request> request = take(*buffer)) {
                    m_requests.append(*request);
                    if (m_handler)
                        m_handler(*request, socket);
                }
            });
        }
    }

    // The first whole request in @p buffer, taken out of it; none while it is still arriving.
    static std::optional<Request> take(QByteArray &buffer)
    {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return std::nullopt;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        qsizetype length = 0;
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
                length = line.mid(colon + 1).trimmed().toLongLong();
        }
        if (buffer.size() < headEnd + 4 + length)
            return std::nullopt;
        Request request { requestLine.value(0), requestLine.value(1), buffer.mid(headEnd + 4, length) };
        buffer.remove(0, headEnd + 4 + length);
        return request;
    }

    Handler m_handler;
    QList<Request> m_requests;
    int m_connections = 0;
    // Last, so that it and its sockets go first and no handler runs on a half-destroyed server.
    QTcpServer m_server;
};
