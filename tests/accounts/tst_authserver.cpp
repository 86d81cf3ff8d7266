/*
 * Runs one server process for the whole test case and gives every test function a fresh client
 * against it. initTestCase starts the server on a port the system picks and reads the base URL
 * from its first line of standard output. init then builds a new Rig and KivoState for each test,
 * and cleanup tears them down in the reverse order. The database lives in one temporary directory
 * for the whole run, so accounts made by one test function remain for the next. Tests start an
 * attempt and then spin the event loop until busy() drops, and decide plays the person at the
 * consent page.
 */
#include "accounts/authapi.h"
#include "core/state.h"
#include "fakeplatform.h"
#include "market/geo.h"
#include "platform/qthttpclient.h"
#include "rides/trafficminutes.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// The client's sign-in roads and its driving-minutes lookup against a real orvo-server on a free loopback port with a fresh database. Requests
// go over real HTTP; the one-second waits between provider polls run on a scheduler the test advances.
class TestAuthServer : public QObject
{
    Q_OBJECT

private:
    struct Rig
    {
        // The clock is declared before the scheduler because members are built in declaration
        // order and the scheduler's initializer takes the clock's address.
        FakeClock clock;
        FakeScheduler scheduler { &clock };
        QtHttpClient http;
        FakeBrowser browser;
        FakeClipboard clipboard;
        // The Platform holds addresses of this Rig's members, so the Rig must outlive any state or
        // API built from it.
        Platform platform() { return Platform { &scheduler, &clock, &http, &browser, &clipboard, nullptr, nullptr }; }
    };

    // Holds the SQLite file passed with --db. One directory serves every test function, which is
    // why the refusals register their account only once.
    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_base;
    std::unique_ptr<Rig> m_rig;
    std::unique_ptr<KivoState> m_state;
    // The account the refusals are measured against.
    bool m_daraRegistered = false;

    // With the defaults there is no code, name or password, and the attempt logs in rather than
    // registering.
    void startSignIn(const QString &handle, const QString &method, const std::optional<QString> &code = std::nullopt,
        const std::optional<QString> &name = std::nullopt, const std::optional<QString> &password = std::nullopt,
        bool registerAccount = false)
    {
        m_state->signIn(handle, method, code, name, password, registerAccount);
    }

    // What a person does on the consent page: load it and press the button for @p decision.
    bool decide(const QUrl &page, const QByteArray &decision)
    {
        // A manager of its own, separate from the client's QtHttpClient, so the consent page is
        // loaded the way an outside browser would load it.
        QNetworkAccessManager browser;
        std::unique_ptr<QNetworkReply> shown(browser.get(QNetworkRequest(page)));
        // qWaitFor spins the event loop for up to 10 s and returns false on timeout, which the
        // caller's QVERIFY then reports.
        if (!QTest::qWaitFor([&] { return shown->isFinished(); }, 10000))
            return false;
        const QString html = QString::fromUtf8(shown->readAll());
        // The POST must send back the hex nonce from the page's hidden field. With no match the
        // decision is never sent.
        const auto nonce = QRegularExpression(u"name=\"nonce\" value=\"([0-9a-f]+)\""_s).match(html);
        if (!nonce.hasMatch())
            return false;
        QNetworkRequest post(page);
        post.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
        std::unique_ptr<QNetworkReply> sent(
            browser.post(post, "decision=" + decision + "&nonce=" + nonce.captured(1).toLatin1()));
        if (!QTest::qWaitFor([&] { return sent->isFinished(); }, 10000))
            return false;
        // Only a 200 answer to the form counts as a decision made.
        return sent->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server.setProgram(QStringLiteral(ORVO_SERVER_EXECUTABLE));
        // The cheapest password hashing the server allows: the test is about the roads, not the cost.
        m_server.setArguments({ u"--listen"_s, u"127.0.0.1:0"_s, u"--db"_s, m_dir.filePath(u"accounts.sqlite"_s),
            u"--dev"_s, u"--quiet"_s, u"--argon-ops"_s, u"1"_s, u"--argon-mem-kib"_s, u"8"_s });
        // Standard error goes straight to the test's own, so standard output carries only what the
        // listening pattern is matched against.
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start();
        QVERIFY2(m_server.waitForStarted(), qPrintable(m_server.errorString()));
        QByteArray line;
        // Collects output until a full line arrives. It stops early if a 10-second wait passes
        // with nothing new, and the match below then fails.
        while (!line.contains('\n') && m_server.waitForReadyRead(10000))
            line += m_server.readAllStandardOutput();
        const auto listening = QRegularExpression(u"^listening on (http://127\\.0\\.0\\.1:\\d+)\\s*$"_s)
                                   .match(QString::fromUtf8(line));
        QVERIFY2(listening.hasMatch(), line.constData());
        m_base = listening.captured(1);
    }

    void cleanupTestCase()
    {
        // Asks the server to stop, and kills it if it is still running after 5 s.
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
    }

    void init()
    {
        m_rig = std::make_unique<Rig>();
        m_state = std::make_unique<KivoState>(m_rig->platform());
        // The true flag sends sign-ins to the server. tst_signin's withoutAServer passes false and
        // sees no request at all.
        m_state->setAuthServer(AuthServer { m_base, true });
    }

    void cleanup()
    {
        // The state goes first because it holds pointers into the Rig.
        m_state.reset();
        m_rig.reset();
    }

    void emailAccounts()
    {
        startSignIn(u"nary@example.com"_s, u"email"_s, std::nullopt, u"Nary"_s, u"password1"_s, true);
        QTRY_VERIFY_WITH_TIMEOUT(!m_state->busy(), 10000);
        QVERIFY2(m_state->session(), qPrintable(m_state->authError().value_or(QString())));
        QCOMPARE(m_state->session()->method(), u"email"_s);
        QCOMPARE(m_state->session()->displayName(), u"Nary"_s);
        QCOMPARE(m_state->session()->handle(), u"nary@example.com"_s);

        m_state->signOut();
        // Logs in with an empty name, so the expected "Nary" can only come from the account stored
        // at registration.
        startSignIn(u"nary@example.com"_s, u"email"_s, std::nullopt, u""_s, u"password1"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!m_state->busy(), 10000);
        QVERIFY(m_state->session());
        QCOMPARE(m_state->session()->displayName(), u"Nary"_s);
    }

    void emailRefusals_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("registerAccount");
        QTest::addColumn<QString>("error");
        QTest::addRow("wrong password") << u"dara@example.com"_s << u"password2"_s << false
                                        << u"credentials_invalid"_s;
        QTest::addRow("no such account") << u"nobody@example.com"_s << u"password1"_s << false
                                         << u"credentials_invalid"_s;
        QTest::addRow("taken") << u"dara@example.com"_s << u"password9"_s << true << u"email_taken"_s;
        QTest::addRow("not an e-mail") << u"dara"_s << u"password1"_s << true << u"email_invalid"_s;
        QTest::addRow("short password") << u"sok@example.com"_s << u"short"_s << true << u"password_short"_s;
        // Must come back as the ordinary unknown-account refusal.
        QTest::addRow("SQL-looking e-mail") << u"x'or'1'='1@example.com"_s << u"password1"_s << false
                                            << u"credentials_invalid"_s;
    }

    void emailRefusals()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, registerAccount);
        QFETCH(QString, error);
        // Runs on the first row only. It signs out again so every row starts with no session.
        if (!m_daraRegistered) {
            startSignIn(u"dara@example.com"_s, u"email"_s, std::nullopt, u"Dara"_s, u"password1"_s, true);
            QTRY_VERIFY_WITH_TIMEOUT(!m_state->busy(), 10000);
            QVERIFY(m_state->session());
            m_state->signOut();
            m_daraRegistered = true;
        }

        startSignIn(email, u"email"_s, std::nullopt, u""_s, password, registerAccount);
        QTRY_VERIFY_WITH_TIMEOUT(!m_state->busy(), 10000);
        QCOMPARE(m_state->authError(), error);
        QVERIFY(!m_state->session());
    }

    void phoneWithTheDevelopmentCode()
    {
        startSignIn(u"012 345 678"_s, u"phone"_s, u""_s);
        QTRY_VERIFY_WITH_TIMEOUT(!m_state->busy(), 10000);
        QVERIFY2(m_state->codeSent(), qPrintable(m_state->authError().value_or(QString())));
        QVERIFY(m_state->devCode());
        const QString code = *m_state->devCode();
        QVERIFY(QRegularExpression(u"^\\d{4}$"_s).match(code).hasMatch());

        // Picks a four-digit code that is sure to differ from the real one: "1111" when the real
        // code is "0000", otherwise "0000".
        const QString wrong = code == u"0000" ? u"1111"_s : u"0000"_s;
        startSignIn(u"012 345 678"_s, u"phone"_s, wrong);
        QTRY_VERIFY_WITH_TIMEOUT(!m_state->busy(), 10000);
        QCOMPARE(m_state->authError(), u"code_invalid"_s);
        // A wrong code keeps the road at its second step, so the right code can still be entered.
        QVERIFY(m_state->codeSent());

        // The blanks around the code are trimmed by the client before sending.
        startSignIn(u"012 345 678"_s, u"phone"_s, u" "_s + code + u" "_s);
        QTRY_VERIFY_WITH_TIMEOUT(!m_state->busy(), 10000);
        QVERIFY2(m_state->session(), qPrintable(m_state->authError().value_or(QString())));
        QCOMPARE(m_state->session()->method(), u"phone"_s);
        QVERIFY(!m_state->codeSent());
        QVERIFY(!m_state->devCode());
    }

    void providerApprovedInTheBrowser()
    {
        startSignIn(u"google.demo@example.com"_s, u"google"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->browser.opened.size(), 1, 10000);
        const QUrl page = m_rig->browser.opened.constFirst();
        QVERIFY(page.toString().startsWith(m_base + u"/consent/"_s));

        // The first poll finds the sign-in still waiting and asks again a second later.
        QCOMPARE(m_rig->scheduler.pendingCount(), 1);
        // Fires the waiting poll. The count drops to 0 at once and rises to 1 only after the real
        // HTTP reply schedules the next poll.
        m_rig->scheduler.advance(1s);
        QCOMPARE(m_rig->scheduler.pendingCount(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->scheduler.pendingCount(), 1, 10000);
        QVERIFY(m_state->busy());

        QVERIFY(decide(page, "approve"));
        // Fires the poll that finds the approval.
        m_rig->scheduler.advance(1s);
        QTRY_VERIFY_WITH_TIMEOUT(!m_state->busy(), 10000);
        QVERIFY2(m_state->session(), qPrintable(m_state->authError().value_or(QString())));
        QCOMPARE(m_state->session()->method(), u"google"_s);
        // Two one-second advances put the clock at 2000 or more, showing the session came only
        // after both waits.
        QVERIFY(m_rig->scheduler.now() >= 2000);
    }

    void providerDeniedInTheBrowser()
    {
        startSignIn(u"facebook.demo@example.com"_s, u"facebook"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->browser.opened.size(), 1, 10000);
        // The denial is given before the first poll fires, so that single poll already reports
        // access_denied.
        QVERIFY(decide(m_rig->browser.opened.constFirst(), "deny"));
        m_rig->scheduler.advance(1s);
        QTRY_VERIFY_WITH_TIMEOUT(!m_state->busy(), 10000);
        QVERIFY(!m_state->session());
        QCOMPARE(m_state->authError(), u"access_denied"_s);
    }

    void aServerThatNeverAnswersEndsTheRequest()
    {
        // Accepts the connection and then says nothing.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        // Built directly rather than through the state. The third field, 300 ms, is what ends the
        // request, well inside the 10-second wait below.
        const AuthApi api(
            m_rig->platform(), AuthServer { u"http://127.0.0.1:"_s + QString::number(silent.serverPort()), true, 300ms });
        std::optional<AuthResult> result;
        api.post(u"/v1/auth/email/login"_s, AuthJson::object(), nullptr, [&](const AuthResult &r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
        QVERIFY(!result->ok());
        // The error is an exception_ptr. Rethrowing it checks that its type is AuthTransportError.
        QVERIFY_THROWS_EXCEPTION(AuthTransportError, std::rethrow_exception(result->error()));
    }

    void drivingMinutesFromTheRouteEndpoint()
    {
        // The partner card's question with no delivery point: from 2.4 km north of the Phnom Penh centre to it.
        const TripFix centre(defaultLat, defaultLng);
        // The outer optional is set once the callback runs, and the inner one is empty when no
        // minutes came back.
        std::optional<std::optional<int>> answer;
        trafficMinutes(m_rig->platform(), m_state->authServer(), northOf(centre, 2.4), centre, nullptr,
            [&](std::optional<int> minutes) { answer = minutes; });
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 10000);
        QVERIFY(answer->has_value());
        QVERIFY(**answer >= 1);
    }
};

QTEST_GUILESS_MAIN(TestAuthServer)
#include "tst_authserver.moc"
