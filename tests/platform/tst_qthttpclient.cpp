/*
 * Tests QtHttpClient against LocalHttpServer, a loopback server that each test sets up with a
 * handler writing raw HTTP. exchange sends one request with a throwaway context object and runs
 * the event loop until the callback stores the reply; it also records the elapsed time in
 * m_elapsedMs for the timing checks. The data-driven cases cover four points: the deadline bounds
 * the whole reply, bodies above HttpClient::maxReplyBytes are refused, redirects follow origin
 * rules, and an HTTP status reply stays distinct from a transport failure. A transport failure
 * reports status 0 and a non-empty transportError.
 */
#include "localhttpserver.h"
#include "platform/qthttpclient.h"

#include <QElapsedTimer>
#include <QTest>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Generous: the machine that runs the tests is often busy with builds.
constexpr int waitLimitMs = 15000;

// Builds a JSON POST with a password-like body, so the redirect tests can see whether the body
// travels with the repeated request. The deadline defaults to 10 s.
HttpRequest postTo(const QString &url, std::chrono::milliseconds deadline = 10s)
{
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(url);
    request.headers.emplaceBack("content-type", "application/json");
    request.body = R"({"password":"secret"})";
    request.deadline = deadline;
    return request;
}

} // namespace

// The Qt side of the HTTP port against a server the test plays on a loopback port.
class TestQtHttpClient : public QObject
{
    Q_OBJECT

private:
    QtHttpClient m_client;
    // Milliseconds from send to callback. exchange's callback writes it, and the timing checks
    // read it after exchange returns.
    qint64 m_elapsedMs = 0;

    // Sends @p request and waits for its one reply; none if it never came.
    std::optional<HttpReply> exchange(const HttpRequest &request)
    {
        std::optional<HttpReply> result;
        QElapsedTimer clock;
        clock.start();
        // Should the reply come after the wait, it finds the context gone and touches nothing of this frame.
        QObject context;
        m_client.send(request, &context, [&](const HttpReply &reply) {
            result = reply;
            m_elapsedMs = clock.elapsed();
        });
        // qWaitFor runs the event loop, which lets the client's sockets and timers work. If no
        // callback arrives within waitLimitMs, result stays empty and the caller's QVERIFY fails.
        if (!QTest::qWaitFor([&] { return result.has_value(); }, waitLimitMs))
            return std::nullopt;
        return result;
    }

private Q_SLOTS:
    void deadlineCoversTheWholeReply()
    {
        // A byte every 50 ms: never silent long enough for an idle timer, never done within the deadline.
        LocalHttpServer server([](const LocalHttpServer::Request &, QTcpSocket *socket) {
            LocalHttpServer::trickle(socket, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n",
                QByteArray(1000, ' '), 50ms);
        });
        QVERIFY(server.isListening());
        const std::optional<HttpReply> reply = exchange(postTo(server.base() + u"/slow"_s, 300ms));
        QVERIFY(reply);
        QVERIFY(!reply->completed());
        // The lower bound leaves 20 ms of slack under the 300 ms deadline. The upper bound shows
        // the reply ended long before the full body could arrive: 1000 bytes at 50 ms each would
        // take about 50 s.
        QVERIFY2(m_elapsedMs >= 280 && m_elapsedMs < 5000, qPrintable(QString::number(m_elapsedMs)));
    }

    void replyBodySizes_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("completed");
        // A body of exactly maxReplyBytes is the largest one accepted. The rows treat that as 1
        // MiB, so doubling it gives 2 MiB. The last row's Content-Length of 2097152 is the same 2
        // × 1048576.
        const QByteArray mebibyte(HttpClient::maxReplyBytes, 'x');
        QTest::addRow("1 MiB, the most there may be")
            << LocalHttpServer::reply(200, mebibyte) << true << true;
        QTest::addRow("2 MiB with its length") << LocalHttpServer::reply(200, mebibyte + mebibyte) << true << false;
        QTest::addRow("2 MiB that ends when the connection closes")
            << "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + mebibyte + mebibyte << true << false;
        // Refused on the header alone, long before the deadline.
        QTest::addRow("a length over the cap, body never sent")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2097152\r\n\r\nxx") << false << false;
    }

    void replyBodySizes()
    {
        QFETCH(QByteArray, raw);
        QFETCH(bool, closes);
        QFETCH(bool, completed);
        LocalHttpServer server([&](const LocalHttpServer::Request &, QTcpSocket *socket) {
            // When closes is false the handler only writes the bytes and leaves the socket open.
            // The reply can then end only by the client refusing it from its headers; waiting out
            // the 20 s deadline would fail the 10 s elapsed check.
            if (closes)
                LocalHttpServer::answer(socket, raw);
            else
                socket->write(raw);
        });
        const std::optional<HttpReply> reply = exchange(postTo(server.base() + u"/big"_s, 20s));
        QVERIFY(reply);
        QCOMPARE(reply->completed(), completed);
        // The body size is checked only for completed replies, since a refused reply has no body
        // to measure.
        if (completed)
            QCOMPARE(reply->body.size(), HttpClient::maxReplyBytes);
        QVERIFY2(m_elapsedMs < 10000, qPrintable(QString::number(m_elapsedMs)));
    }

    void redirects_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("toOtherOrigin");
        QTest::addRow("307 to another origin") << 307 << true;
        QTest::addRow("302 to another origin") << 302 << true;
        QTest::addRow("307 within the origin") << 307 << false;
    }

    void redirects()
    {
        QFETCH(int, status);
        QFETCH(bool, toOtherOrigin);
        LocalHttpServer other([](const LocalHttpServer::Request &, QTcpSocket *socket) {
            LocalHttpServer::answer(socket, LocalHttpServer::reply(200, R"({"at":"other"})"));
        });
        QString landing;
        LocalHttpServer server([&](const LocalHttpServer::Request &request, QTcpSocket *socket) {
            if (request.path == "/landing")
                return LocalHttpServer::answer(socket, LocalHttpServer::reply(200, R"({"at":"landing"})"));
            LocalHttpServer::answer(socket, LocalHttpServer::reply(status, {}, "Location: " + landing.toLatin1() + "\r\n"));
        });
        // landing is set only after both servers exist. This works because the handler captures it
        // by reference and reads it only when a request arrives.
        landing = (toOtherOrigin ? other.base() : server.base()) + u"/landing"_s;

        const std::optional<HttpReply> reply = exchange(postTo(server.base() + u"/start"_s));
        QVERIFY(reply);
        // A redirect to another origin is not followed, for 302 and 307 alike. The other server
        // sees no connection, the start server sees only the first request, and the reply counts
        // as not completed.
        if (toOtherOrigin) {
            QVERIFY(!reply->completed());
            QCOMPARE(other.connections(), 0);
            QCOMPARE(server.requests().size(), 1);
        } else {
            QVERIFY2(reply->completed(), qPrintable(reply->transportError));
            QCOMPARE(reply->status, 200);
            QCOMPARE(reply->body, QByteArray(R"({"at":"landing"})"));
            // A 307 repeats the request as it was, body and all.
            QCOMPARE(server.requests().size(), 2);
            QCOMPARE(server.requests().at(1).method, QByteArray("POST"));
            QCOMPARE(server.requests().at(1).body, QByteArray(R"({"password":"secret"})"));
        }
    }

    void statusAndTransportErrorsStayApart_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("listening");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        const QByteArray error = R"({"error":"email_taken"})";
        QTest::addRow("200") << LocalHttpServer::reply(200, "{}") << true << 200 << QByteArray("{}");
        QTest::addRow("409 with its body") << LocalHttpServer::reply(409, error) << true << 409 << error;
        QTest::addRow("404 with its body") << LocalHttpServer::reply(404, error) << true << 404 << error;
        QTest::addRow("500, empty") << LocalHttpServer::reply(500, {}) << true << 500 << QByteArray();
        // A status line followed by a truncated body, or by a body that fails gzip decoding,
        // counts as a transport failure. The test expects status 0 and an empty body rather than
        // the partial status reply.
        QTest::addRow("cut off in the body")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"user\":") << true << 0 << QByteArray();
        QTest::addRow("500 cut off in the body")
            << QByteArray("HTTP/1.1 500 Oops\r\nContent-Length: 100\r\n\r\n{\"error\":") << true << 0 << QByteArray();
        QTest::addRow("200 whose gzip body is broken")
            << LocalHttpServer::reply(200, "not gzip at all", "Content-Encoding: gzip\r\n") << true << 0 << QByteArray();
        QTest::addRow("nothing listening") << QByteArray() << false << 0 << QByteArray();
    }

    void statusAndTransportErrorsStayApart()
    {
        QFETCH(QByteArray, raw);
        QFETCH(bool, listening);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        LocalHttpServer server([&](const LocalHttpServer::Request &, QTcpSocket *socket) {
            LocalHttpServer::answer(socket, raw);
        });
        QString url = server.base() + u"/v1/auth/email/login"_s;
        if (!listening) {
            // A port that was free a moment ago.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            // closed is destroyed at the end of this block, so by the time the request is sent the
            // URL points at a port whose listener is gone.
            url = u"http://127.0.0.1:%1/"_s.arg(closed.serverPort());
        }
        const std::optional<HttpReply> reply = exchange(postTo(url));
        QVERIFY(reply);
        // Status 0 stands for a transport failure here.
        QCOMPARE(reply->completed(), status != 0);
        QCOMPARE(reply->status, status);
        QCOMPARE(reply->body, body);
        // Every reply that carries a status is expected to report application/json. Failures must
        // instead explain themselves through a non-empty transportError.
        if (status != 0)
            QCOMPARE(reply->contentType, QByteArray("application/json"));
        else
            QVERIFY(!reply->transportError.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestQtHttpClient)
#include "tst_qthttpclient.moc"
