#include "core/state.h"
#include "fakeplatform.h"
#include "localhttpserver.h"
#include "platform/qthttpclient.h"

#include <QElapsedTimer>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// An e-mail sign-in over real HTTP against a server that misbehaves: whatever it does, the attempt ends as "failed"
// within its time limit, with busy off (the screen's buttons bind to it) and the password sent nowhere else.
class TestSignInBadServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signInEnds_data()
    {
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<bool>("signedIn");
        // The first two show that the rig can sign in at all, so the failures below are the server's doing.
        QTest::addRow("answers at once") << u"answer"_s << true;
        QTest::addRow("redirects within itself") << u"redirect here"_s << true;
        QTest::addRow("never answers") << u"silent"_s << false;
        QTest::addRow("answers after the limit") << u"late"_s << false;
        QTest::addRow("trickles") << u"trickle"_s << false;
        QTest::addRow("sends 2 MiB") << u"huge"_s << false;
        QTest::addRow("redirects to another server") << u"redirect away"_s << false;
    }

    void signInEnds()
    {
        QFETCH(QString, behaviour);
        QFETCH(bool, signedIn);

        const QByteArray user = R"("user":{"id":"u1","method":"email","displayName":"Nary","handle":"n@x.kh"})";
        const QByteArray session = "{" + user + "}";
        // A session the client would take, were it not too big.
        const QByteArray hugeSession = "{\"filler\":\"" + QByteArray(2 << 20, 'x') + "\"," + user + "}";
        LocalHttpServer other([&](const LocalHttpServer::Request &, QTcpSocket *socket) {
            LocalHttpServer::answer(socket, LocalHttpServer::reply(200, session));
        });
        QString redirectTo;
        LocalHttpServer server([&](const LocalHttpServer::Request &request, QTcpSocket *socket) {
            if (request.path == "/landing" || behaviour == u"answer")
                LocalHttpServer::answer(socket, LocalHttpServer::reply(200, session));
            else if (behaviour.startsWith(u"redirect"))
                LocalHttpServer::answer(socket, LocalHttpServer::reply(307, {}, "Location: " + redirectTo.toLatin1() + "\r\n"));
            else if (behaviour == u"late")
                QTimer::singleShot(2s, socket, [socket, session] {
                    LocalHttpServer::answer(socket, LocalHttpServer::reply(200, session));
                });
            else if (behaviour == u"trickle")
                LocalHttpServer::trickle(socket, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n",
                    QByteArray(1000, ' '), 50ms);
            else if (behaviour == u"huge")
                LocalHttpServer::answer(socket, LocalHttpServer::reply(200, hugeSession));
        });
        redirectTo = (behaviour == u"redirect away" ? other.base() : server.base()) + u"/landing"_s;

        FakePlatform fakes;
        QtHttpClient http;
        Platform platform = fakes.platform();
        platform.http = &http;
        KivoState state(platform);
        state.setAuthServer(AuthServer { server.base(), true, 300ms });

        QElapsedTimer clock;
        clock.start();
        state.signIn(u"n@x.kh"_s, u"email"_s, std::nullopt, u""_s, u"password1"_s);
        QVERIFY(state.busy());
        QTRY_VERIFY_WITH_TIMEOUT(!state.busy(), 10000);
        // Generous above the 300 ms limit: the machine is often busy.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(state.session().has_value(), signedIn);
        QCOMPARE(state.authError().value_or(QString()), signedIn ? QString() : u"failed"_s);
        QCOMPARE(other.connections(), 0);
        QVERIFY(!server.requests().isEmpty());
        QCOMPARE(server.requests().constFirst().path, QByteArray("/v1/auth/email/login"));
    }
};

QTEST_GUILESS_MAIN(TestSignInBadServer)
#include "tst_signinbadserver.moc"
