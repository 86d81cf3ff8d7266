#include "serverprocess.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

QStringList cheapHashing()
{
    // Server arguments that set Argon to 1 operation and 8 KiB of memory, plus --quiet.
    return { QStringLiteral("--argon-ops"), QStringLiteral("1"), QStringLiteral("--argon-mem-kib"), QStringLiteral("8"),
        QStringLiteral("--quiet") };
}

Reply toReply(const httplib::Result& result)
{
    // A failed request, such as a refused connection, gives an empty Reply; a body that is not
    // JSON parses to a discarded value instead of throwing.
    if (!result)
        return {};
    return Reply { result->status, result->get_header_value("Content-Type"), result->body,
        nlohmann::json::parse(result->body, nullptr, false), result->get_header_value("Retry-After") };
}

nlohmann::json emailBody(const std::string& email, const std::string& password, const std::string& name)
{
    return nlohmann::json { { "email", email }, { "password", password }, { "name", name } };
}

// The origin lies 2.4/111 ≈ 0.0216 degrees of latitude north of the destination, at the same
// longitude.
const nlohmann::json routeBody { { "originLat", 11.5564 + 2.4 / 111 }, { "originLng", 104.9282 },
    { "destLat", 11.5564 }, { "destLng", 104.9282 }, { "mode", "DRIVE" } };

QByteArray rawJsonPost(const QByteArray& path, const QByteArray& body)
{
    // Content-Length counts the body's bytes, so a body of {} is sent with Content-Length: 2.
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

ServerProcess::ServerProcess()
{
    // Only stderr is forwarded; stdout stays readable so start() can read the listening line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_LINUX
    // A test that crashes or is killed by its watchdog runs no destructor; the server must not outlive it.
    m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
}

ServerProcess::~ServerProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

// A channel mode takes effect when the process starts, so this must be called before start().
void ServerProcess::captureErrors() { m_process.setProcessChannelMode(QProcess::SeparateChannels); }

bool ServerProcess::start(const QStringList& extraArguments, const QString& database)
{
    if (!m_directory.isValid())
        return false;
    // Port 0 lets the OS choose a free port; an empty database argument means the database file in
    // this object's temporary folder.
    const QStringList arguments { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"),
        database.isEmpty() ? databasePath() : database };
    m_process.start(QStringLiteral(ORVO_SERVER_EXECUTABLE), arguments + extraArguments);
    m_firstLine = readLine(QDeadlineTimer(60'000));
    const auto match
        = QRegularExpression(QStringLiteral("^listening on (https?)://127\\.0\\.0\\.1:(\\d+)$")).match(m_firstLine);
    if (!match.hasMatch())
        return false;
    m_tls = match.captured(1) == QLatin1String("https");
    m_port = match.captured(2).toInt();
    return m_port > 0;
}

QString ServerProcess::baseUrl() const
{
    return (m_tls ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:"))
        + QString::number(m_port);
}

QString ServerProcess::databasePath() const { return m_directory.filePath(QStringLiteral("orvo.db")); }

QString ServerProcess::errors()
{
    // Reading drains the channel, so output is kept in m_errors and each call returns everything
    // read so far.
    m_errors += m_process.readAllStandardError();
    return QString::fromUtf8(m_errors);
}

std::unique_ptr<httplib::Client> ServerProcess::client(const std::string& caCertificate) const
{
    // Each call builds a new client with a 10 s connect timeout and a 60 s read timeout; the CA
    // file is set only when a path is given.
    auto client = std::make_unique<httplib::Client>(
        (m_tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(m_port));
    client->set_connection_timeout(10);
    client->set_read_timeout(60);
    if (!caCertificate.empty())
        client->set_ca_cert_path(caCertificate.c_str());
    return client;
}

Reply ServerProcess::post(const std::string& path, const std::string& body, const char* contentType) const
{
    return toReply(client()->Post(path.c_str(), body, contentType));
}

Reply ServerProcess::get(const std::string& path) const { return toReply(client()->Get(path.c_str())); }

std::unique_ptr<QTcpSocket> ServerProcess::connect() const
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, quint16(m_port));
    // Returns null if no connection is made within 10 s.
    if (!socket->waitForConnected(10'000))
        return nullptr;
    return socket;
}

Reply ServerProcess::raw(const QByteArray& request) const
{
    const auto socket = connect();
    if (!socket)
        return {};
    socket->write(request);
    return readReply(*socket);
}

void ServerProcess::requestStop() { m_process.terminate(); }

int ServerProcess::waitForExit(int milliseconds)
{
    if (!m_process.waitForFinished(milliseconds))
        return -1;
    // -1 stands for both a timeout and a crash; otherwise the server's own exit code is returned.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

int ServerProcess::terminate()
{
    requestStop();
    return waitForExit();
}

QString ServerProcess::readLine(QDeadlineTimer deadline)
{
    // Waits until a full line is buffered, the deadline passes, or the process has ended; the
    // result is trimmed and may be partial or empty.
    while (!m_process.canReadLine() && !deadline.hasExpired()) {
        if (!m_process.waitForReadyRead(int(deadline.remainingTime())) && m_process.state() == QProcess::NotRunning)
            break;
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

Reply readReply(QTcpSocket& socket, QDeadlineTimer deadline)
{
    QByteArray received;
    qsizetype headerEnd = -1;
    qsizetype length = -1;
    // Keeps reading until the headers and a Content-Length body have arrived: headers ending at
    // offset 100 with length 20 need 124 bytes. A reply without Content-Length is read until the
    // deadline, which then gives an empty Reply.
    while (length < 0 || received.size() < headerEnd + 4 + length) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime())))
            return {};
        received += socket.readAll();
        headerEnd = received.indexOf("\r\n\r\n");
        const auto match = QRegularExpression(
            QStringLiteral("\r\nContent-Length: (\\d+)\r\n"), QRegularExpression::CaseInsensitiveOption)
                               .match(QString::fromLatin1(received.left(headerEnd + 2)));
        if (headerEnd >= 0 && match.hasMatch())
            length = match.captured(1).toLongLong();
    }
    const QString head = QString::fromLatin1(received.left(headerEnd));
    const std::string text = received.mid(headerEnd + 4, length).toStdString();
    const auto headerValue = [&head](const char* name) {
        return QRegularExpression(
            QStringLiteral("\r\n%1: ([^\r]*)").arg(QLatin1String(name)), QRegularExpression::CaseInsensitiveOption)
            .match(head)
            .captured(1)
            .toStdString();
    };
    // The status comes from the second word of the status line, so "HTTP/1.1 429 Too Many
    // Requests" gives 429; a missing header gives an empty string.
    return Reply { head.section(u' ', 1, 1).toInt(), headerValue("Content-Type"), text,
        nlohmann::json::parse(text, nullptr, false), headerValue("Retry-After") };
}

Received readUntilClosed(QTcpSocket& socket, QDeadlineTimer deadline)
{
    Received received;
    const auto take = [&] {
        // readAll is called only while the socket is open.
        if (socket.isOpen())
            received.bytes += socket.readAll();
    };
    while (!deadline.hasExpired()) {
        take();
        // Any state other than connected counts as closed by the peer.
        if (socket.state() != QAbstractSocket::ConnectedState) {
            received.closed = true;
            break;
        }
        // Waits in steps of at most 200 ms, so a closed socket is noticed soon after it closes.
        socket.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 200)));
    }
    // A last read after the loop keeps bytes that arrived just before the close or the deadline.
    take();
    return received;
}
