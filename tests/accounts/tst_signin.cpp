/*
 * Drives KivoState::signIn against FakePlatform, whose HTTP client records each request and is
 * answered by hand by index through reply or fail. Those answers arrive synchronously, and the
 * scheduler moves only when a test advances it, so each step can be checked the moment it happens.
 * The changed spy counts notifications: an attempt emits one when it starts and one when it ends,
 * and answer checks both around a reply. Table columns use a null QVariant for an optional
 * argument that is not passed, and optionalOf turns it back into nullopt.
 */
#include "accounts/signin.h"
#include "core/state.h"
#include "fakeplatform.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QByteArray signedIn
    = R"({"user":{"id":"u1","method":"email","displayName":"Nary","handle":"nary@example.com"},"token":"secret"})";

// An absent optional argument in a table.
const QVariant absent;

std::optional<QString> optionalOf(const QVariant &value)
{
    // Only a null variant becomes nullopt. An empty text such as QVariant(u""_s) stays an engaged
    // empty string, so a table can tell "passed empty" apart from "not passed".
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
}

} // namespace

class TestSignIn : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakePlatform> fakes;
    std::unique_ptr<KivoState> state;
    // Created last in init, so it counts only what happens after the server is set.
    std::unique_ptr<QSignalSpy> changed;

    // Answers request @p index and checks that the attempt then ends with its second notification.
    void answer(int index, int status, const QByteArray &body)
    {
        // Precondition: exactly the start notification has been seen and the attempt is in flight.
        QCOMPARE(changed->count(), 1);
        QVERIFY(state->busy());
        // A negative status stands for a connection failure, as in the "no connection" rows.
        if (status < 0)
            fakes->http.fail(index);
        else
            fakes->http.reply(index, status, body);
        // The reply is handled synchronously, so the end notification is already counted.
        QCOMPARE(changed->count(), 2);
        QVERIFY(!state->busy());
    }

    // Takes the phone road to its second step, with a development code.
    void sendCode(const QString &phone = u"012 345 678"_s)
    {
        state->signIn(phone, u"phone"_s, u""_s);
        // Replies to the newest request, whatever its index. It then clears the spy so the next
        // attempt's notifications count from zero.
        fakes->http.reply(fakes->http.count() - 1, 200, R"({"devCode":"4821"})");
        QVERIFY(state->codeSent());
        changed->clear();
    }

private Q_SLOTS:
    void init()
    {
        fakes = std::make_unique<FakePlatform>();
        state = std::make_unique<KivoState>(fakes->platform());
        // Nothing listens at this URL. Every request goes to the fake client.
        state->setAuthServer(AuthServer { u"http://127.0.0.1:8787"_s, true });
        changed = std::make_unique<QSignalSpy>(state.get(), &KivoState::changed);
    }

    void email_data()
    {
        QTest::addColumn<QVariant>("password");
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<bool>("registerAccount");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");

        QTest::addRow("log in") << QVariant(u"password1"_s) << QVariant(u"Nary"_s) << false
                                << u"/v1/auth/email/login"_s
                                << QByteArray(R"({"email":" Nary@Example.com","password":"password1","name":"Nary"})");
        QTest::addRow("register") << QVariant(u"password1"_s) << QVariant(u""_s) << true
                                  << u"/v1/auth/email/register"_s
                                  << QByteArray(R"({"email":" Nary@Example.com","password":"password1","name":""})");
        QTest::addRow("no password or name") << absent << absent << false << u"/v1/auth/email/login"_s
                                             << QByteArray(R"({"email":" Nary@Example.com","password":"","name":""})");
    }

    void email()
    {
        QFETCH(QVariant, password);
        QFETCH(QVariant, name);
        QFETCH(bool, registerAccount);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);

        // The e-mail goes as typed: the server judges its form.
        state->signIn(u" Nary@Example.com"_s, u"email"_s, std::nullopt, optionalOf(name), optionalOf(password),
            registerAccount);
        QCOMPARE(fakes->http.count(), 1);
        QCOMPARE(fakes->http.last().url.path(), path);
        QCOMPARE(fakes->http.last().body, body);
        answer(0, 200, signedIn);

        QVERIFY(state->session());
        QCOMPARE(state->session()->method(), u"email"_s);
        QCOMPARE(state->session()->displayName(), u"Nary"_s);
        QCOMPARE(state->session()->handle(), u"nary@example.com"_s);
        QVERIFY(!state->authError());
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");

        QTest::addRow("wrong password") << 401 << QByteArray(R"({"error":"credentials_invalid"})")
                                        << u"credentials_invalid"_s;
        QTest::addRow("taken") << 409 << QByteArray(R"({"error":"email_taken"})") << u"email_taken"_s;
        // An error code the client does not know is passed on unchanged.
        QTest::addRow("a code no screen knows") << 400 << QByteArray(R"({"error":"Weird"})") << u"Weird"_s;
        // Every row that yields "failed" covers a failure with no server code: no connection, a
        // body that is not a JSON object, or a user that is missing, not an object, has no handle,
        // or has an object for a name.
        QTest::addRow("no connection") << -1 << QByteArray() << u"failed"_s;
        QTest::addRow("not JSON") << 200 << QByteArray("<html>") << u"failed"_s;
        QTest::addRow("an array") << 200 << QByteArray("[]") << u"failed"_s;
        QTest::addRow("no user") << 200 << QByteArray(R"({"token":"t"})") << u"failed"_s;
        QTest::addRow("user null") << 200 << QByteArray(R"({"user":null,"token":"t"})") << u"failed"_s;
        QTest::addRow("user a text") << 200 << QByteArray(R"({"user":"nary","token":"t"})") << u"failed"_s;
        QTest::addRow("user an array") << 200 << QByteArray(R"({"user":[],"token":"t"})") << u"failed"_s;
        QTest::addRow("user without a handle")
            << 200 << QByteArray(R"({"user":{"method":"email","displayName":"Nary"}})") << u"failed"_s;
        QTest::addRow("user with an object for a name")
            << 200 << QByteArray(R"({"user":{"method":"email","displayName":{},"handle":"h"}})") << u"failed"_s;
    }

    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        state->signIn(u"nary@example.com"_s, u"email"_s, std::nullopt, u""_s, u"password1"_s);
        answer(0, status, body);
        QCOMPARE(state->authError(), error);
        QVERIFY(!state->session());
    }

    void numbersInTheUserReadAsText()
    {
        state->signIn(u"nary@example.com"_s, u"email"_s);
        // Numbers in the user, and the numeric token, are accepted. 85512345678 is too big for 32
        // bits, yet it must come back as exactly those digits.
        answer(0, 200, R"({"user":{"id":1,"method":"email","displayName":7,"handle":85512345678},"token":9})");
        QVERIFY(state->session());
        QCOMPARE(state->session()->displayName(), u"7"_s);
        QCOMPARE(state->session()->handle(), u"85512345678"_s);
    }

    void theNextAttemptClearsTheError()
    {
        state->signIn(u"nary@example.com"_s, u"email"_s);
        answer(0, 401, R"({"error":"credentials_invalid"})");
        changed->clear();
        state->signIn(u"nary@example.com"_s, u"email"_s);
        // The old error is gone as soon as the new attempt starts, before any reply.
        QVERIFY(!state->authError());
        answer(1, 200, signedIn);
        QVERIFY(!state->authError());
    }

    void phoneChecks_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("codeStep");
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<QString>("error");

        // These rows fail on the client before any request. Seven digits is too few (nine pass
        // elsewhere), and Khmer digits alone do not count.
        QTest::addRow("seven digits") << u"012 345 6"_s << false << absent << u"phone_invalid"_s;
        QTest::addRow("Khmer digits only") << u"០១២ ៣៤៥ ៦៧៨"_s << false << absent << u"phone_invalid"_s;
        QTest::addRow("empty") << QString() << false << absent << u"phone_invalid"_s;
        // At the code step the number is checked again, so a bad number fails there too.
        QTest::addRow("seven digits at the code step") << u"0123456"_s << true << QVariant(u"4821"_s)
                                                       << u"phone_invalid"_s;
        // Trimmed to "482", three characters, which is too short.
        QTest::addRow("three-character code") << u"012 345 678"_s << true << QVariant(u" 482 "_s)
                                              << u"code_invalid"_s;
        // At the second step a missing code is an error. At the first step a missing code just
        // starts the road, as phoneStart shows.
        QTest::addRow("no code") << u"012 345 678"_s << true << absent << u"code_invalid"_s;
    }

    void phoneChecks()
    {
        QFETCH(QString, phone);
        QFETCH(bool, codeStep);
        QFETCH(QVariant, code);
        QFETCH(QString, error);
        if (codeStep)
            sendCode();
        const int sent = fakes->http.count();

        state->signIn(phone, u"phone"_s, optionalOf(code));
        // No request is made for a failed check, yet both notifications still fire.
        QCOMPARE(fakes->http.count(), sent);
        QCOMPARE(changed->count(), 2);
        QVERIFY(!state->busy());
        QCOMPARE(state->authError(), error);
        // A failed check leaves the road where it was.
        QCOMPARE(state->codeSent(), codeStep);
        QCOMPARE(state->devCode().has_value(), codeStep);
    }

    void phoneInTwoSteps()
    {
        // An empty code while no code has been sent takes the start path.
        state->signIn(u"012 345 678"_s, u"phone"_s, u""_s);
        QCOMPARE(fakes->http.last().url.path(), u"/v1/auth/phone/start"_s);
        // The number goes as typed, blanks and all.
        QCOMPARE(fakes->http.last().body, QByteArray(R"({"phone":"012 345 678"})"));
        answer(0, 200, R"({"devCode":"4821"})");
        QVERIFY(state->codeSent());
        QCOMPARE(state->devCode(), u"4821"_s);
        QVERIFY(!state->session());

        changed->clear();
        // Only the length is checked, after trimming.
        state->signIn(u"012 345 678"_s, u"phone"_s, u"  ab12\t"_s);
        QCOMPARE(fakes->http.last().url.path(), u"/v1/auth/phone/verify"_s);
        QCOMPARE(fakes->http.last().body, QByteArray(R"({"phone":"012 345 678","code":"ab12"})"));
        // A refused code keeps both codeSent and the development code.
        answer(1, 400, R"({"error":"code_invalid"})");
        QCOMPARE(state->authError(), u"code_invalid"_s);
        QVERIFY(state->codeSent());
        QCOMPARE(state->devCode(), u"4821"_s);

        changed->clear();
        state->signIn(u"012 345 678"_s, u"phone"_s, u"4821"_s);
        QCOMPARE(fakes->http.last().url.path(), u"/v1/auth/phone/verify"_s);
        // The verify succeeds and the road is reset: both flags are cleared.
        answer(2, 200, R"({"user":{"method":"phone","displayName":"012 345 678","handle":"012345678"}})");
        QCOMPARE(state->session()->method(), u"phone"_s);
        QVERIFY(!state->codeSent());
        QVERIFY(!state->devCode());
    }

    void phoneStart_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("codeSent");
        QTest::addColumn<QVariant>("devCode");
        QTest::addColumn<QString>("error");

        QTest::addRow("without a development code") << 200 << QByteArray("{}") << true << absent << QString();
        QTest::addRow("development code null") << 200 << QByteArray(R"({"devCode":null})") << true << absent
                                               << QString();
        QTest::addRow("empty body") << 200 << QByteArray() << true << absent << QString();
        // Per the table, a number in devCode is an error, yet the code still counts as sent.
        QTest::addRow("development code a number")
            << 200 << QByteArray(R"({"devCode":4821})") << true << absent << u"failed"_s;
        // A server refusal of the start leaves the road at its first step.
        QTest::addRow("no text-message gateway") << 503 << QByteArray(R"({"error":"sms_unconfigured"})") << false
                                                 << absent << u"sms_unconfigured"_s;
        QTest::addRow("no connection") << -1 << QByteArray() << false << absent << u"failed"_s;
    }

    void phoneStart()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, codeSent);
        QFETCH(QVariant, devCode);
        QFETCH(QString, error);
        state->signIn(u"+855 12 345 678"_s, u"phone"_s);
        answer(0, status, body);
        QCOMPARE(state->codeSent(), codeSent);
        QCOMPARE(state->devCode(), optionalOf(devCode));
        // An empty error column means no error is expected.
        QCOMPARE(state->authError(), error.isEmpty() ? std::nullopt : std::optional<QString>(error));
        QVERIFY(!state->session());
    }

    void providerRoad()
    {
        // The server road ignores the handle the screen passes for a provider.
        state->signIn(u"google.demo@example.com"_s, u"google"_s);
        QCOMPARE(fakes->http.last().body, QByteArray(R"({"provider":"google"})"));
        // The start answer gives the consent URL and the pending id. Request 0 is the start,
        // requests 1 and 2 are waiting polls, and request 3 is the poll that ends it.
        fakes->http.reply(0, 200, "{\"url\":\"http://127.0.0.1:8787/consent/p1\",\"pending\":\"p1\"}");
        for (int poll = 1; poll <= 2; ++poll) {
            // Each one-second advance fires the scheduled poll, which sends the next request.
            fakes->scheduler.advance(1s);
            fakes->http.reply(poll, 200, R"({"status":"waiting"})");
            // Busy for the whole of the polling, with no notification in between.
            QVERIFY(state->busy());
            QCOMPARE(changed->count(), 1);
        }
        fakes->scheduler.advance(1s);
        answer(3, 200,
            R"({"status":"ready","user":{"id":"g1","method":"google","displayName":"Dara","handle":"dara@gmail.example"},"token":"t"})");
        QCOMPARE(state->session()->method(), u"google"_s);
        QCOMPARE(state->session()->handle(), u"dara@gmail.example"_s);
    }

    void providerBrowserFailure()
    {
        // Opening the consent page fails, so the attempt ends with "failed" and no poll is
        // scheduled.
        fakes->browser.opens = false;
        state->signIn(u"wechat.demo@example.com"_s, u"wechat"_s);
        answer(0, 200, "{\"url\":\"http://127.0.0.1:8787/consent/p1\",\"pending\":\"p1\"}");
        QCOMPARE(state->authError(), u"failed"_s);
        QCOMPARE(fakes->scheduler.pendingCount(), 0);
    }

    void withoutAServer_data()
    {
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("error");

        QTest::addRow("google") << u"google.demo@example.com"_s << u"google"_s << absent << u"Google demo"_s
                                << QString();
        QTest::addRow("e-mail with a name") << u"nary@example.com"_s << u"email"_s << QVariant(u" Nary "_s)
                                            << u"Nary"_s << QString();
        QTest::addRow("e-mail without a name") << u"nary@example.com"_s << u"email"_s << QVariant(u""_s)
                                               << u"nary"_s << QString();
        QTest::addRow("phone") << u"012 345 678"_s << u"phone"_s << absent << u"012 345 678"_s << QString();
        QTest::addRow("phone too short") << u"012 345"_s << u"phone"_s << absent << QString() << u"phone_invalid"_s;
        // Blanks only count as no handle.
        QTest::addRow("empty e-mail") << u"  "_s << u"email"_s << absent << QString() << u"handle_empty"_s;
    }

    void withoutAServer()
    {
        QFETCH(QString, handle);
        QFETCH(QString, method);
        QFETCH(QVariant, name);
        QFETCH(QString, displayName);
        QFETCH(QString, error);
        state->setAuthServer(AuthServer { u"http://127.0.0.1:8787"_s, false });
        // Cleared so counts start from the sign-in, whatever switching the server emitted.
        changed->clear();

        state->signIn(handle, method, std::nullopt, optionalOf(name), u"password1"_s);
        if (error.isEmpty()) {
            QVERIFY(state->busy());
            QCOMPARE(changed->count(), 1);
            // The session appears only when the whole localSignInDelay has passed. One millisecond
            // short, the attempt is still busy.
            fakes->scheduler.advance(localSignInDelay - 1ms);
            QVERIFY(state->busy());
            fakes->scheduler.advance(1ms);
            QVERIFY(state->session());
            QCOMPARE(state->session()->method(), method);
            QCOMPARE(state->session()->handle(), handle);
            QCOMPARE(state->session()->displayName(), displayName);
        } else {
            QCOMPARE(state->authError(), error);
            QVERIFY(!state->session());
        }
        QCOMPARE(changed->count(), 2);
        QVERIFY(!state->busy());
        // The local road sends nothing over HTTP, whether it succeeds or fails.
        QCOMPARE(fakes->http.count(), 0);
    }

    void signOutForgetsTheUserOnly()
    {
        sendCode();
        state->signIn(u"012 345 678"_s, u"phone"_s, u"4821"_s);
        fakes->http.reply(1, 200, R"({"user":{"method":"phone","displayName":"D","handle":"012345678"}})");
        QVERIFY(state->session());
        state->toggleLocale();
        state->deliverToCity(u"siem_reap"_s);
        state->setRadius(25);
        state->setRail(u"wing"_s);
        state->setNote(u"gate 3"_s);
        state->addDish(Catalog::kitchens().constFirst().dishes().constFirst(), Catalog::kitchens().constFirst());
        // Read after deliverToCity so the comparison below checks that sign-out keeps it.
        const QString city = state->cityId();
        changed->clear();

        state->signOut();
        QVERIFY(!state->session());
        // Besides the session, sign-out clears the code step, the error, the cart and the note,
        // and returns the rail to "aba" and the language to English. The city and radius survive.
        QVERIFY(!state->codeSent() && !state->devCode() && !state->authError());
        QVERIFY(state->cart().isEmpty());
        QVERIFY(state->note().isEmpty());
        QCOMPARE(state->railId(), u"aba"_s);
        QCOMPARE(state->lang(), LocaleCode::en);
        QCOMPARE(state->cityId(), city);
        QCOMPARE(state->radiusKm(), 25.0);
        // The cart's own notification, then the sign-out's.
        QCOMPARE(changed->count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSignIn)
#include "tst_signin.moc"
