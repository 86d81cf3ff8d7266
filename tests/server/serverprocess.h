// Runs the real orvo-server on a free loopback port and speaks HTTP to it: what the server tests share.

#pragma once

#include "servertesttext.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <httplib.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

class QTcpSocket;

inline constexpr auto jsonContentType = "application/json; charset=utf-8";

/// Argon2id at libsodium's minimum: the tests exercise the hashing path, not its cost.
QStringList cheapHashing();

/// @brief One HTTP reply as a test looks at it.
struct Reply {
    int status = 0; // 0: no HTTP reply at all
    std::string contentType;
    std::string text;
    nlohmann::json body; // discarded unless the text is JSON
    std::string retryAfter;

    std::string error() const { return body.is_object() ? body.value("error", "") : ""; }
};

Reply toReply(const httplib::Result& result);

nlohmann::json emailBody(const std::string& email, const std::string& password, const std::string& name = "");

/// A route request 2.4 km north of the Phnom Penh centre: 9 minutes.
extern const nlohmann::json routeBody;

/// A whole HTTP/1.1 POST of a JSON body, as bytes for a raw socket.
QByteArray rawJsonPost(const QByteArray& path, const QByteArray& body);

/// @brief One orvo-server process with its own database, stopped when the test is done with it.
class ServerProcess {
public:
    ServerProcess();
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    /// Keeps the server's standard error for errors() instead of passing it through; call before start().
    void captureErrors();

    /// Starts the server with a fresh database (or `database`: a file or a connection string) and reads its first
    /// line; false when that line does not come.
    bool start(const QStringList& extraArguments, const QString& database = {});

    QString firstLine() const { return m_firstLine; }
    QString baseUrl() const;
    int port() const { return m_port; }
    qint64 processId() const { return m_process.processId(); }
    QString databasePath() const;
    bool running() const { return m_process.state() == QProcess::Running; }
    /// What the server wrote to standard error so far (with captureErrors()).
    QString errors();

    std::unique_ptr<httplib::Client> client(const std::string& caCertificate = {}) const;
    Reply post(const std::string& path, const std::string& body, const char* contentType = "application/json") const;
    Reply post(const std::string& path, const nlohmann::json& body) const { return post(path, body.dump()); }
    Reply get(const std::string& path) const;

    /// A socket connected to the server; null when the connection fails.
    std::unique_ptr<QTcpSocket> connect() const;

    /// Sends bytes as they are and reads the first reply.
    Reply raw(const QByteArray& request) const;

    /// SIGTERM without waiting.
    void requestStop();
    /// The exit code once the process has ended (-1 if it does not end in time or crashed).
    int waitForExit(int milliseconds = 20'000);
    /// SIGTERM, then the exit code once the process has ended (-1 if it does not end).
    int terminate();

private:
    QString readLine(QDeadlineTimer deadline);

    QTemporaryDir m_directory;
    QProcess m_process;
    QString m_firstLine;
    QByteArray m_errors;
    int m_port = 0;
    bool m_tls = false;
};

/// Reads one HTTP reply (headers and a body with Content-Length) from a socket.
Reply readReply(QTcpSocket& socket, QDeadlineTimer deadline = QDeadlineTimer(30'000));

struct Received {
    QByteArray bytes;
    bool closed = false; // the server ended the connection
};

/// Everything the server sends until it closes the connection, waiting at most until the deadline.
Received readUntilClosed(QTcpSocket& socket, QDeadlineTimer deadline);

// QCOMPARE cannot take JSON values (they convert to too many things); this prints both sides on a mismatch.
#define COMPARE_JSON(actual, expected)                                                                                 \
    do {                                                                                                               \
        const nlohmann::json actualValue = (actual);                                                                   \
        const nlohmann::json expectedValue = (expected);                                                               \
        QVERIFY2(actualValue == expectedValue, (actualValue.dump() + " != " + expectedValue.dump()).c_str());          \
    } while (false)

// Compares status, error code and content type of a JSON error reply, reporting from the test function itself.
#define COMPARE_ERROR(reply, expectedStatus, expectedCode)                                                             \
    do {                                                                                                               \
        const Reply& checked = (reply);                                                                                \
        QCOMPARE(checked.status, expectedStatus);                                                                      \
        QCOMPARE(qs(checked.error()), QString::fromUtf8(expectedCode));                                                \
        QCOMPARE(qs(checked.contentType), QString::fromUtf8(jsonContentType));                                         \
    } while (false)

#define COMPARE_SIGNED_IN(reply, expectedStatus, expectedMethod)                                                       \
    do {                                                                                                               \
        const Reply& checked = (reply);                                                                                \
        QCOMPARE(checked.status, expectedStatus);                                                                      \
        QCOMPARE(qs(checked.contentType), QString::fromUtf8(jsonContentType));                                         \
        QVERIFY2(checked.body.contains("user") && checked.body["user"].is_object(), checked.text.c_str());             \
        QCOMPARE(qs(checked.body["user"].value("method", "")), QString::fromUtf8(expectedMethod));                     \
        QVERIFY(!checked.body["user"].value("id", "").empty());                                                        \
        QVERIFY(checked.body["user"]["displayName"].is_string());                                                      \
        QVERIFY(checked.body["user"]["handle"].is_string());                                                           \
        QCOMPARE(checked.body.value("token", "").size(), std::size_t(64));                                             \
    } while (false)
