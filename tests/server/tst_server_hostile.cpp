// The real orvo-server under traffic meant to hurt it: slow and idle connections, huge headers, refused bodies
// with requests hidden in them, floods of starts, a hashing queue that overflows, forged log lines, a stop
// while work is in flight.

#include "serverprocess.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>

#include <vector>

using nlohmann::json;

namespace {

const QByteArray tricklingStart = "POST /v1/route HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";

QByteArray routeRequest() { return rawJsonPost("/v1/route", QByteArray::fromStdString(routeBody.dump())); }

/// A /proc/<pid>/status figure in KiB, such as VmRSS; -1 where there is none.
qint64 processStatusKib(qint64 processId, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(processId));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const auto match = QRegularExpression(QStringLiteral("%1:\\s+(\\d+) kB").arg(QLatin1String(field)))
                           .match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

/// The CPU time the process has used, in clock ticks.
qint64 processCpuTicks(qint64 processId)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which sits in parentheses and may hold blanks: utime and stime are 14 and 15.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 13 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1;
}

int statusOf(const QByteArray& received) { return received.mid(9, 3).toInt(); }

} // namespace

class ServerHostileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void slowAndIdleConnectionsDelayNoOne();
    void aRequestMustArriveWithinItsTime();
    void hugeHeadersAreRefusedAndNotKept();
    void refusedBodiesCloseTheConnection_data();
    void refusedBodiesCloseTheConnection();
    void onlyFailuresCountAgainstAnAccount();
    void floodsReplaceTheirOwnOldestEntries();
    void hashingWaitsInAShortQueueOnly();
    void logLinesCannotBeForged();
    void stopFinishesWorkInFlightAndNoMore();
};

void ServerHostileTest::slowAndIdleConnectionsDelayNoOne()
{
    ServerProcess server;
    QVERIFY(server.start(QStringList { QStringLiteral("--request-timeout"), QStringLiteral("600") } + cheapHashing()));

    // Far more than a thread per connection could carry: 64 that never finish a request, 64 that send nothing.
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int index = 0; index < 128; ++index) {
        held.push_back(server.connect());
        QVERIFY(held.back());
        if (index % 2 == 0)
            held.back()->write(tricklingStart.left(5 + index % 20));
    }
    for (auto& socket : held)
        QVERIFY(socket->waitForBytesWritten(10'000) || socket->bytesToWrite() == 0);

    for (int request = 0; request < 20; ++request)
        QCOMPARE(server.post("/v1/route", routeBody).status, 200);
    // The slow ones are still there, still waiting their turn: nobody had to wait for them.
    for (int index = 0; index < 128; index += 2)
        held[std::size_t(index)]->write(tricklingStart.mid(5 + index % 20, 1));
    QCOMPARE(server.post("/v1/route", routeBody).status, 200);
    for (auto& socket : held)
        QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
}

void ServerHostileTest::aRequestMustArriveWithinItsTime()
{
    ServerProcess server;
    QVERIFY(server.start(QStringList { QStringLiteral("--request-timeout"), QStringLiteral("1") } + cheapHashing()));

    const auto trickling = server.connect();
    const auto idle = server.connect();
    QVERIFY(trickling && idle);
    // A byte now and then would restart a timeout that counts from the last byte; this one counts the whole wait.
    const QDeadlineTimer deadline(30'000);
    qsizetype sent = 0;
    while (trickling->state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        trickling->write(tricklingStart.mid(sent++ % tricklingStart.size(), 1));
        trickling->waitForReadyRead(100);
        QVERIFY2(trickling->bytesAvailable() == 0, "the unfinished request was answered");
    }
    QVERIFY2(trickling->state() != QAbstractSocket::ConnectedState, "the trickling connection was never cut");
    QVERIFY(readUntilClosed(*idle, QDeadlineTimer(30'000)).closed);

    // A request that arrives whole in time is answered as always.
    QCOMPARE(server.post("/v1/route", routeBody).status, 200);
}

void ServerHostileTest::hugeHeadersAreRefusedAndNotKept()
{
    ServerProcess server;
    QVERIFY(server.start(cheapHashing()));
    const qint64 memoryBefore = processStatusKib(server.processId(), "VmRSS");

    const auto socket = server.connect();
    QVERIFY(socket);
    socket->write("GET /v1/route HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    const QByteArray header = "X-Padding: " + QByteArray(64 * 1024, 'a') + "\r\n";
    qint64 written = 0;
    // Up to 100 MB, unless the server closes the connection first, as it should after a few KiB.
    while (written < 100 * 1024 * 1024 && socket->state() == QAbstractSocket::ConnectedState) {
        socket->write(header);
        socket->waitForBytesWritten(1'000);
        written += header.size();
        if (socket->bytesToWrite() > 4 * header.size())
            break; // the server reads no more
    }
    const Received received = readUntilClosed(*socket, QDeadlineTimer(30'000));
    QVERIFY(received.closed);
    // The refusal goes out before the close, but a client still writing may meet the reset first and lose it.
    QVERIFY2(received.bytes.isEmpty() || statusOf(received.bytes) == 431, received.bytes.left(200).constData());

    QCOMPARE(server.post("/v1/route", routeBody).status, 200);
    const qint64 memoryAfter = processStatusKib(server.processId(), "VmRSS");
    QVERIFY2(memoryAfter - memoryBefore < 16 * 1024,
        qPrintable(QStringLiteral("%1 KiB before, %2 KiB after").arg(memoryBefore).arg(memoryAfter)));
}

void ServerHostileTest::refusedBodiesCloseTheConnection_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status"); // 0: the connection closes without a reply

    // A whole request hidden where the refused body would be: read as the next request, it would be answered.
    const QByteArray hidden = routeRequest();
    const QByteArray padding(70 * 1024, ' ');
    QTest::addRow("body over the limit") << "POST /v1/route HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                            "application/json\r\nContent-Length: "
            + QByteArray::number(hidden.size() + padding.size()) + "\r\n\r\n" + padding
            + hidden << 413;
    QTest::addRow("chunked") << "POST /v1/route HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"
            + hidden << 411;
    // The rest of the declared body never comes: the hidden request is body, and the wait ends with the time limit.
    QTest::addRow("length over the limit, body sent short")
        << "POST /v1/route HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: "
           "100000\r\n\r\n"
            + hidden
        << 0;
}

void ServerHostileTest::refusedBodiesCloseTheConnection()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);

    ServerProcess server;
    QVERIFY(server.start(QStringList { QStringLiteral("--request-timeout"), QStringLiteral("2") } + cheapHashing()));
    const auto socket = server.connect();
    QVERIFY(socket);
    socket->write(request);
    const Received received = readUntilClosed(*socket, QDeadlineTimer(60'000));
    QVERIFY2(received.closed, received.bytes.constData());
    QCOMPARE(received.bytes.count("HTTP/1.1 "), qsizetype(status ? 1 : 0));
    if (status) {
        QCOMPARE(statusOf(received.bytes), status);
        QVERIFY(received.bytes.contains(R"({"error":"failed"})"));
    }
}

void ServerHostileTest::onlyFailuresCountAgainstAnAccount()
{
    ServerProcess server;
    QVERIFY(
        server.start(QStringList { QStringLiteral("--attempts-per-account"), QStringLiteral("3") } + cheapHashing()));
    COMPARE_SIGNED_IN(
        server.post("/v1/auth/email/register", emailBody("owner@example.com", "password-1")), 201, "email");

    // The owner signs in as often as she likes.
    for (int login = 0; login < 6; ++login)
        COMPARE_SIGNED_IN(
            server.post("/v1/auth/email/login", emailBody("owner@example.com", "password-1")), 200, "email");
    for (int guess = 0; guess < 3; ++guess)
        COMPARE_ERROR(
            server.post("/v1/auth/email/login", emailBody("owner@example.com", "guess-" + std::to_string(guess))), 401,
            "credentials_invalid");
    // Three failures from this address block close the account to it, even to the right password.
    COMPARE_ERROR(
        server.post("/v1/auth/email/login", emailBody("owner@example.com", "password-1")), 429, "rate_limited");
    COMPARE_ERROR(
        server.post("/v1/auth/email/login", emailBody("other@example.com", "password-1")), 401, "credentials_invalid");
}

void ServerHostileTest::floodsReplaceTheirOwnOldestEntries()
{
    ServerProcess server;
    QVERIFY(server.start(
        QStringList { QStringLiteral("--dev"), QStringLiteral("--attempts-per-peer"), QStringLiteral("1000") }
        + cheapHashing()));

    // Every loopback address is one block, which holds 32 sign-ins: the 40th start is not refused, the 1st goes.
    std::vector<std::string> pending;
    for (int start = 0; start < 40; ++start) {
        const Reply started = server.post("/v1/auth/provider/start", json { { "provider", "google" } });
        QCOMPARE(started.status, 200);
        pending.push_back(started.body.value("pending", ""));
    }
    COMPARE_ERROR(server.get("/v1/auth/pending/" + pending.front()), 404, "pending_unknown");
    COMPARE_JSON(server.get("/v1/auth/pending/" + pending.back()).body, json({ { "status", "waiting" } }));

    std::vector<std::string> codes;
    for (int start = 0; start < 40; ++start) {
        const Reply started
            = server.post("/v1/auth/phone/start", json { { "phone", "0123456" + std::to_string(10 + start) } });
        QCOMPARE(started.status, 200);
        codes.push_back(started.body.value("devCode", ""));
    }
    COMPARE_ERROR(server.post("/v1/auth/phone/verify", json { { "phone", "012345610" }, { "code", codes.front() } }),
        401, "code_invalid");
    COMPARE_SIGNED_IN(server.post("/v1/auth/phone/verify", json { { "phone", "012345649" }, { "code", codes.back() } }),
        200, "phone");
}

void ServerHostileTest::hashingWaitsInAShortQueueOnly()
{
    ServerProcess server;
    // One hashing thread, no queue, and a hash slow enough that the requests below all meet it busy.
    QVERIFY(server.start({ QStringLiteral("--hash-workers"), QStringLiteral("1"), QStringLiteral("--hash-queue"),
        QStringLiteral("0"), QStringLiteral("--argon-ops"), QStringLiteral("3"), QStringLiteral("--argon-mem-kib"),
        QStringLiteral("131072"), QStringLiteral("--quiet") }));

    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int index = 0; index < 4; ++index) {
        sockets.push_back(server.connect());
        QVERIFY(sockets.back());
    }
    for (std::size_t index = 0; index < sockets.size(); ++index) {
        const json body = emailBody("queued" + std::to_string(index) + "@example.com", "password-1");
        sockets[index]->write(rawJsonPost("/v1/auth/email/register", QByteArray::fromStdString(body.dump())));
        sockets[index]->flush();
    }
    // Estimates do not wait behind the hashing.
    QCOMPARE(server.post("/v1/route", routeBody).status, 200);

    int created = 0;
    int refused = 0;
    for (auto& socket : sockets) {
        const Reply reply = readReply(*socket, QDeadlineTimer(120'000));
        if (reply.status == 201) {
            ++created;
        } else {
            COMPARE_ERROR(reply, 429, "rate_limited");
            QCOMPARE(qs(reply.retryAfter), QStringLiteral("1"));
            ++refused;
        }
    }
    QVERIFY(created >= 1);
    QVERIFY(refused >= 1);
}

void ServerHostileTest::logLinesCannotBeForged()
{
    ServerProcess server;
    server.captureErrors();
    QVERIFY(server.start({ QStringLiteral("--argon-ops"), QStringLiteral("1"), QStringLiteral("--argon-mem-kib"),
        QStringLiteral("8") }));

    QCOMPARE(server.get("/v1/%0aGET%20/v1/admin%20200").status, 404);
    QCOMPARE(server.get("/v1/%1b%5b2J%e2%80%ae").status, 404);
    QTRY_VERIFY_WITH_TIMEOUT(server.errors().contains(QLatin1String("\\x1B[2J\\u{202E}")), 20'000);
    const QStringList lines = server.errors().split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.contains(QStringLiteral("GET /v1/\\x0AGET /v1/admin 200 404")), qPrintable(server.errors()));
    for (const QString& line : lines)
        QVERIFY2(line.startsWith(QLatin1String("GET /v1/")), qPrintable(line));
}

void ServerHostileTest::stopFinishesWorkInFlightAndNoMore()
{
    ServerProcess server;
    QVERIFY(server.start({ QStringLiteral("--hash-workers"), QStringLiteral("1"), QStringLiteral("--argon-ops"),
        QStringLiteral("4"), QStringLiteral("--argon-mem-kib"), QStringLiteral("131072"), QStringLiteral("--quiet") }));

    const auto trickling = server.connect();
    QVERIFY(trickling);
    trickling->write(tricklingStart.left(10));
    const auto inFlight = server.connect();
    QVERIFY(inFlight);
    const qint64 ticksBefore = processCpuTicks(server.processId());
    inFlight->write(rawJsonPost(
        "/v1/auth/email/register", QByteArray::fromStdString(emailBody("late@example.com", "password-1").dump())));
    inFlight->flush();
    // Hashing has begun once the server spends CPU time; the request is in flight.
    QTRY_VERIFY_WITH_TIMEOUT(processCpuTicks(server.processId()) > ticksBefore + 5, 60'000);

    server.requestStop();
    // New connections are refused at once...
    QTRY_VERIFY_WITH_TIMEOUT(!server.connect(), 20'000);
    // ...the request in flight still gets its answer...
    COMPARE_SIGNED_IN(readReply(*inFlight, QDeadlineTimer(60'000)), 201, "email");
    // ...and neither the trickling connection nor anything else keeps the server from ending.
    QCOMPARE(server.waitForExit(30'000), 0);
    QVERIFY(readUntilClosed(*trickling, QDeadlineTimer(10'000)).closed);
}

QTEST_GUILESS_MAIN(ServerHostileTest)
#include "tst_server_hostile.moc"
