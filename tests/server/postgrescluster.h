// A throw-away PostgreSQL server for the tests: a fresh cluster in a temporary folder, reached through a Unix
// socket in that folder, so it needs no port and meets no other server.

#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class PostgresCluster {
public:
    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    /// Makes the cluster and starts its server; false with the reason in error() when that fails.
    bool start();
    QString error() const { return m_error; }

    /// A libpq connection string for a database of the cluster.
    QString connectionString(const QString& database = QStringLiteral("postgres")) const;

    /// Creates an empty database; false when that fails.
    bool createDatabase(const QString& name);

private:
    /// Runs one of PostgreSQL's programs; as root it runs as the unprivileged "nobody", since PostgreSQL refuses
    /// to run as root.
    bool run(const QString& program, const QStringList& arguments, int timeoutMilliseconds);

    QTemporaryDir m_directory;
    QString m_error;
    bool m_running = false;
};
