// Several orvo-servers on one PostgreSQL database serve the same users: whatever one server starts, another
// finishes. Runs against a real PostgreSQL that the test starts in a temporary folder and stops afterwards.

#include "postgres_account_store.h"
#include "postgres_attempt_limiter.h"
#include "postgres_pending_signins.h"
#include "postgres_phone_codes.h"
#include "postgres_pool.h"
#include "postgres_schema.h"
#include "postgrescluster.h"
#include "serverprocess.h"
#include "storecontract.h"

#include <QRegularExpression>
#include <QTest>

using nlohmann::json;
using namespace orvo::server;

namespace {

std::string nonceOf(const Reply& page)
{
    return QRegularExpression(QStringLiteral("name=\"nonce\" value=\"([0-9a-f]+)\""))
        .match(qs(page.text))
        .captured(1)
        .toStdString();
}

} // namespace

class ServerPostgresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void storesKeepTheContract();
    void schemaIsLaidOutOnceWithItsVersion();

    void anAccountMadeOnOneServerSignsInOnAnother();
    void aCodeSentByOneServerVerifiesOnAnother();
    void aProviderSignInStartedOnOneServerEndsOnAnother();
    void failuresCountAcrossServers();

private:
    /// A fresh database of the cluster, with its schema, and a pool on it.
    std::shared_ptr<PostgresPool> freshDatabase(const QString& name);

    PostgresCluster m_cluster;
    ServerProcess m_first;
    ServerProcess m_second;
};

void ServerPostgresTest::initTestCase()
{
    QVERIFY2(m_cluster.start(), qPrintable(m_cluster.error()));
    QVERIFY2(m_cluster.createDatabase(QStringLiteral("shared")), qPrintable(m_cluster.error()));
    // Both at once: the first to lay out the schema makes the other wait for it.
    const QStringList arguments
        = QStringList { QStringLiteral("--dev"), QStringLiteral("--attempts-per-account"), QStringLiteral("3") }
        + cheapHashing();
    const QString database = m_cluster.connectionString(QStringLiteral("shared"));
    QVERIFY2(m_first.start(arguments, database), qPrintable(m_first.firstLine()));
    QVERIFY2(m_second.start(arguments, database), qPrintable(m_second.firstLine()));
}

std::shared_ptr<PostgresPool> ServerPostgresTest::freshDatabase(const QString& name)
{
    if (!m_cluster.createDatabase(name))
        return nullptr;
    auto pool = std::make_shared<PostgresPool>(m_cluster.connectionString(name).toStdString(), 2);
    migratePostgresSchema(*pool);
    return pool;
}

void ServerPostgresTest::storesKeepTheContract()
{
    const auto codesDatabase = freshDatabase(QStringLiteral("contract_codes"));
    QVERIFY2(codesDatabase, qPrintable(m_cluster.error()));
    PostgresPhoneCodes codes(codesDatabase, storecontract::phoneCodeRules);
    storecontract::checkPhoneCodes(codes);
    if (QTest::currentTestFailed())
        return;

    const auto pendingDatabase = freshDatabase(QStringLiteral("contract_pending"));
    QVERIFY(pendingDatabase);
    PostgresPendingSignIns pending(pendingDatabase, storecontract::pendingSignInRules);
    storecontract::checkPendingSignIns(pending);
    if (QTest::currentTestFailed())
        return;

    const auto attemptsDatabase = freshDatabase(QStringLiteral("contract_attempts"));
    QVERIFY(attemptsDatabase);
    PostgresAttemptLimiter attempts(attemptsDatabase, "contract", storecontract::attemptRules);
    storecontract::checkAttempts(attempts);
    if (QTest::currentTestFailed())
        return;

    const auto sessionsDatabase = freshDatabase(QStringLiteral("contract_sessions"));
    QVERIFY(sessionsDatabase);
    PostgresAccountStore accounts(sessionsDatabase);
    storecontract::checkSessions(accounts);
}

void ServerPostgresTest::schemaIsLaidOutOnceWithItsVersion()
{
    PostgresPool pool(m_cluster.connectionString(QStringLiteral("shared")).toStdString(), 1);
    const PgRows versions = pool.lease().run("SELECT version FROM orvo_schema");
    QCOMPARE(versions.count(), 1);
    QCOMPARE(versions.integer(0, 0), 1LL);
    // Laying it out again changes nothing.
    migratePostgresSchema(pool);
    QCOMPARE(pool.lease().run("SELECT version FROM orvo_schema").count(), 1);
}

void ServerPostgresTest::anAccountMadeOnOneServerSignsInOnAnother()
{
    const Reply registered
        = m_first.post("/v1/auth/email/register", emailBody("Shared@Example.com", "password-1", "Shared"));
    COMPARE_SIGNED_IN(registered, 201, "email");
    const Reply loggedIn = m_second.post("/v1/auth/email/login", emailBody("shared@example.com", "password-1"));
    COMPARE_SIGNED_IN(loggedIn, 200, "email");
    COMPARE_JSON(loggedIn.body["user"], registered.body["user"]);
    COMPARE_ERROR(
        m_second.post("/v1/auth/email/register", emailBody("SHARED@example.com", "password-2")), 409, "email_taken");

    // A session opened by one server is known to the other.
    const auto client = m_second.client();
    const httplib::Headers bearer { { "Authorization", "Bearer " + registered.body.value("token", "") } };
    const Reply session = toReply(client->Get("/v1/auth/session", bearer));
    QCOMPARE(session.status, 200);
    COMPARE_JSON(session.body["user"], registered.body["user"]);
}

void ServerPostgresTest::aCodeSentByOneServerVerifiesOnAnother()
{
    const std::string code
        = m_first.post("/v1/auth/phone/start", json { { "phone", "012 777 888" } }).body.value("devCode", "");
    QCOMPARE(code.size(), std::size_t(4));
    COMPARE_SIGNED_IN(
        m_second.post("/v1/auth/phone/verify", json { { "phone", "012777888" }, { "code", code } }), 200, "phone");
    COMPARE_ERROR(m_first.post("/v1/auth/phone/verify", json { { "phone", "012777888" }, { "code", code } }), 401,
        "code_invalid"); // used once, on whichever server

    // The tries of a code are counted together: five wrong guesses spread over both burn it.
    const std::string next
        = m_second.post("/v1/auth/phone/start", json { { "phone", "012 777 999" } }).body.value("devCode", "");
    const std::string wrong = next == "0000" ? "1111" : "0000";
    for (int guess = 0; guess < 5; ++guess) {
        const ServerProcess& server = guess % 2 ? m_first : m_second;
        server.post("/v1/auth/phone/verify", json { { "phone", "012777999" }, { "code", wrong } });
    }
    // Both servers now refuse: the code is burnt, and this block has used up its tries on the number.
    QCOMPARE(
        m_first.post("/v1/auth/phone/verify", json { { "phone", "012777999" }, { "code", next } }).status / 100, 4);
}

void ServerPostgresTest::aProviderSignInStartedOnOneServerEndsOnAnother()
{
    const Reply started = m_first.post("/v1/auth/provider/start", json { { "provider", "wechat" } });
    QCOMPARE(started.status, 200);
    const std::string pending = started.body.value("pending", "");
    COMPARE_JSON(m_second.get("/v1/auth/pending/" + pending).body, json({ { "status", "waiting" } }));

    // The browser may land on either server, and the client may poll any.
    const Reply page = m_second.get("/consent/" + pending);
    QCOMPARE(page.status, 200);
    QCOMPARE(
        m_first
            .post("/consent/" + pending, "decision=approve&nonce=" + nonceOf(page), "application/x-www-form-urlencoded")
            .status,
        200);
    const Reply ready = m_second.get("/v1/auth/pending/" + pending);
    COMPARE_SIGNED_IN(ready, 200, "wechat");
    QCOMPARE(qs(ready.body.value("status", "")), QStringLiteral("ready"));
    COMPARE_ERROR(m_first.get("/v1/auth/pending/" + pending), 404, "pending_unknown"); // handed out once
}

void ServerPostgresTest::failuresCountAcrossServers()
{
    COMPARE_SIGNED_IN(
        m_first.post("/v1/auth/email/register", emailBody("guarded@example.com", "password-1")), 201, "email");
    COMPARE_ERROR(
        m_first.post("/v1/auth/email/login", emailBody("guarded@example.com", "guess-1")), 401, "credentials_invalid");
    COMPARE_ERROR(
        m_second.post("/v1/auth/email/login", emailBody("guarded@example.com", "guess-2")), 401, "credentials_invalid");
    COMPARE_ERROR(
        m_first.post("/v1/auth/email/login", emailBody("guarded@example.com", "guess-3")), 401, "credentials_invalid");
    // Three failures from this block, on any server, close the account to it on every server.
    COMPARE_ERROR(
        m_second.post("/v1/auth/email/login", emailBody("guarded@example.com", "password-1")), 429, "rate_limited");
}

QTEST_GUILESS_MAIN(ServerPostgresTest)
#include "tst_server_postgres.moc"
