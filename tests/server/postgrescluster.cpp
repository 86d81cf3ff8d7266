/*
 * Runs a disposable PostgreSQL server for tests. The constructor makes a temporary folder. start()
 * runs initdb and then pg_ctl in it through run(), which goes through setpriv as the "nobody"
 * account when the process is root. The server takes connections only on a Unix socket in that
 * folder, which connectionString() names as the libpq host. The destructor stops the server only
 * when start() got as far as marking it running. Each failure leaves its reason in m_error.
 */
#include "postgrescluster.h"

#include "postgres_pool.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Debian's "nobody"; the account exists on every Debian system.
constexpr uid_t unprivilegedUser = 65534;
constexpr gid_t unprivilegedGroup = 65534;

// QTemporaryDir replaces the trailing XXXXXX with a unique suffix, making a fresh folder for each
// cluster.
QString clusterTemplate()
{
    // As root the folder must be reachable by "nobody", which a private TMPDIR may not be.
    return (geteuid() == 0 ? QStringLiteral("/tmp") : QDir::tempPath()) + QStringLiteral("/orvo-pg-XXXXXX");
}

} // namespace

PostgresCluster::PostgresCluster()
    : m_directory(clusterTemplate())
{
}

PostgresCluster::~PostgresCluster()
{
    // Immediate mode with -w stops the server without a clean shutdown and waits for it, within a
    // 60 s process limit.
    if (m_running)
        run(QStringLiteral("pg_ctl"),
            { QStringLiteral("-D"), m_directory.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop") },
            60'000);
}

bool PostgresCluster::run(const QString& program, const QStringList& arguments, int timeoutMilliseconds)
{
    QProcess process;
    // Merging stdout and stderr puts all of a failed program's output into the error message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString path = QStringLiteral(ORVO_POSTGRES_BINDIR "/") + program;
    if (geteuid() == 0) {
        // setpriv switches to user and group 65534 and drops supplementary groups before running
        // the PostgreSQL program with the given arguments.
        process.start(QStringLiteral("setpriv"),
            QStringList { QStringLiteral("--reuid=%1").arg(unprivilegedUser),
                QStringLiteral("--regid=%1").arg(unprivilegedGroup), QStringLiteral("--clear-groups"), path }
                + arguments);
    } else {
        process.start(path, arguments);
    }
    // A timeout, a crash and a nonzero exit code all count as failure.
    if (!process.waitForFinished(timeoutMilliseconds) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        m_error
            = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll()) + process.errorString();
        return false;
    }
    return true;
}

bool PostgresCluster::start()
{
    if (!m_directory.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    // Only the top folder is handed over; initdb, running as the same user, then creates the data
    // folder inside it.
    if (geteuid() == 0
        && ::chown(QFile::encodeName(m_directory.path()).constData(), unprivilegedUser, unprivilegedGroup) != 0) {
        m_error = QStringLiteral("cannot hand the folder to nobody");
        return false;
    }
    const QString data = m_directory.filePath(QStringLiteral("data"));
    // Creates the cluster with superuser orvo, trust authentication, UTF8 encoding, no locale and
    // no syncing to disk, allowing up to 180 s.
    if (!run(QStringLiteral("initdb"),
            { QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("orvo"), QStringLiteral("-A"),
                QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--no-locale"),
                QStringLiteral("--no-sync") },
            180'000))
        return false;
    // No TCP at all: the socket lives in the cluster's own folder.
    const QString settings = QStringLiteral("-c listen_addresses= -k %1 -c fsync=off -c synchronous_commit=off "
                                            "-c full_page_writes=off")
                                 .arg(m_directory.path());
    // pg_ctl waits up to 120 s for the server to accept connections, inside the 180 s limit on the
    // process itself.
    if (!run(QStringLiteral("pg_ctl"),
            { QStringLiteral("-D"), data, QStringLiteral("-o"), settings, QStringLiteral("-l"),
                m_directory.filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
                QStringLiteral("120"), QStringLiteral("start") },
            180'000))
        return false;
    // Set only after both steps succeed, so a failed start leaves nothing for the destructor to
    // stop.
    m_running = true;
    return true;
}

QString PostgresCluster::connectionString(const QString& database) const
{
    // libpq treats a host that is a folder path as the socket directory; the port only names the
    // socket file inside it.
    return QStringLiteral("host=%1 port=5432 user=orvo dbname=%2").arg(m_directory.path(), database);
}

bool PostgresCluster::createDatabase(const QString& name)
{
    try {
        // Connects with one pooled connection to the default database, since CREATE DATABASE must
        // run from inside an existing database; any exception becomes false with its message in
        // m_error.
        orvo::server::PostgresPool pool(connectionString().toStdString(), 1);
        pool.lease().run("CREATE DATABASE " + name.toStdString());
        return true;
    } catch (const std::exception& error) {
        m_error = QString::fromUtf8(error.what());
        return false;
    }
}
