// Starts the real orvo-server on a free loopback port with a temporary database and speaks HTTP to it.

#include "serverprocess.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using nlohmann::json;

// Each private slot is a Qt Test function, run in declaration order against one shared server. A
// slot ending in _data supplies rows, and its partner runs once per row. The last group starts its
// own server processes with other flags, so their settings never reach the shared one.
class ServerHttpTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before any test function; every test that uses m_server relies on the process it
    // starts.
    void initTestCase();
    // Qt Test calls this after every test function, and after every row of a data-driven one.
    void cleanup();

    void emailRegisterThenLogIn();
    void emailRefusals_data();
    void emailRefusals();
    void sqlLookingTextIsOnlyData();
    void addressesFoldBeyondAscii();
    void namesMustShowWhatTheyHold_data();
    void namesMustShowWhatTheyHold();
    void sessionsTellWhoseTheyAre();
    void malformedRequests_data();
    void malformedRequests();
    void unknownPathsAreJson404_data();
    void unknownPathsAreJson404();

    void phoneSignInWithDevelopmentCode();
    void phoneRefusals_data();
    void phoneRefusals();

    void providerConsent_data();
    void providerConsent();
    void providerAccountIsStable();
    void consentNeedsLivePendingAndItsNonce();
    void unknownPendingId();

    void routeEstimate();
    void routeRefusals_data();
    void routeRefusals();

    void withoutDevelopmentMode();
    void attemptsAreRateLimited();
    void accountsOutliveARestart();
    void servesTls();
    void refusesToStart_data();
    void refusesToStart();

private:
    // Started once and kept for the whole run, so an account made by one test still exists in the
    // next. That is why each test uses addresses no other test uses. refusesToStart_data also
    // reads this server's port and database path to provoke clashes.
    ServerProcess m_server; // --dev, every provider on
};

void ServerHttpTest::initTestCase()
{
    // If the start fails, the message is the server's first output line, which is where a start
    // error would appear.
    QVERIFY2(
        m_server.start(QStringList { QStringLiteral("--dev") } + cheapHashing()), qPrintable(m_server.firstLine()));
}

void ServerHttpTest::cleanup()
{
    // Whatever a test sent, the server must still be there and answering.
    QVERIFY(m_server.running());
    // A route estimate needs no account and does not count as an attempt, so it works as a
    // liveness probe whatever the test before it sent.
    QCOMPARE(m_server.post("/v1/route", routeBody).status, 200);
}

void ServerHttpTest::emailRegisterThenLogIn()
{
    // Blanks around the address and the name show they are trimmed. The stored handle keeps the
    // address's letter case but not its blanks, and the display name comes back without its
    // padding.
    const Reply registered
        = m_server.post("/v1/auth/email/register", emailBody(" Dara.Sok@Example.com ", "kampot-pepper", "  Dara  "));
    COMPARE_SIGNED_IN(registered, 201, "email");
    QCOMPARE(qs(registered.body["user"]["displayName"].get<std::string>()), QStringLiteral("Dara"));
    QCOMPARE(qs(registered.body["user"]["handle"].get<std::string>()), QStringLiteral("Dara.Sok@Example.com"));
    // The raw reply text is searched, not only the parsed body, so the password must not appear in
    // any field.
    QVERIFY(registered.text.find("kampot-pepper") == std::string::npos);

    // Case and blanks do not make another account; the name sent with a login is ignored.
    const Reply loggedIn
        = m_server.post("/v1/auth/email/login", emailBody("dara.sok@EXAMPLE.com", "kampot-pepper", "Someone Else"));
    COMPARE_SIGNED_IN(loggedIn, 200, "email");
    // The whole user object must match, so the different name sent with the login changed nothing.
    COMPARE_JSON(loggedIn.body["user"], registered.body["user"]);
    // The same account still gets a fresh token for each sign-in.
    QVERIFY(loggedIn.body["token"] != registered.body["token"]);

    const Reply unnamed = m_server.post("/v1/auth/email/register",
        json { { "email", "sokha@example.com" }, { "password", "kampot-pepper" }, { "name", nullptr } });
    COMPARE_SIGNED_IN(unnamed, 201, "email");
    QCOMPARE(qs(unnamed.body["user"]["displayName"].get<std::string>()), QStringLiteral("sokha"));
}

void ServerHttpTest::emailRefusals_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");

    const QString registerPath = QStringLiteral("/v1/auth/email/register");
    const QString loginPath = QStringLiteral("/v1/auth/email/login");
    const QString taken = QStringLiteral("taken@example.com"); // registered by the test with "right-password"

    QTest::addRow("register, no domain") << registerPath << QStringLiteral("dara@example")
                                         << QStringLiteral("long enough") << 400 << QStringLiteral("email_invalid");
    // A seven-character password is refused on register. Login does not check length: it only
    // compares the password.
    QTest::addRow("register, 7 characters") << registerPath << QStringLiteral("new@example.com")
                                            << QStringLiteral("1234567") << 400 << QStringLiteral("password_short");
    QTest::addRow("register, taken") << registerPath << taken << QStringLiteral("other-password") << 409
                                     << QStringLiteral("email_taken");
    // Capitals must reach the same account as the seeded address, since addresses are compared
    // without regard to case.
    QTest::addRow("register, taken in capitals")
        << registerPath << QStringLiteral("TAKEN@example.com") << QStringLiteral("other-password") << 409
        << QStringLiteral("email_taken");
    // A wrong password and an unknown account give the same status and code, so a reply does not
    // reveal whether an address is registered.
    QTest::addRow("login, wrong password")
        << loginPath << taken << QStringLiteral("wrong-password") << 401 << QStringLiteral("credentials_invalid");
    QTest::addRow("login, no such account")
        << loginPath << QStringLiteral("nobody@example.com") << QStringLiteral("right-password") << 401
        << QStringLiteral("credentials_invalid");
    // Login checks the form of the address before any lookup, hence 400 here rather than the 401
    // of the two rows above.
    QTest::addRow("login, not an e-mail") << loginPath << QStringLiteral("taken") << QStringLiteral("right-password")
                                          << 400 << QStringLiteral("email_invalid");
}

void ServerHttpTest::emailRefusals()
{
    QFETCH(QString, path);
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(int, status);
    QFETCH(QString, code);

    // This function runs once per row, so only the first row's registration succeeds and later
    // rows get email_taken. Either way, the account then exists with "right-password".
    const Reply seeded = m_server.post("/v1/auth/email/register", emailBody("taken@example.com", "right-password"));
    QVERIFY(seeded.status == 201 || seeded.error() == "email_taken");

    COMPARE_ERROR(m_server.post(path.toStdString(), emailBody(email.toStdString(), password.toStdString())), status,
        code.toUtf8().constData());
}

void ServerHttpTest::addressesFoldBeyondAscii()
{
    // Case folding must cover accented capitals too, not only ASCII letters.
    const Reply registered = m_server.post("/v1/auth/email/register", emailBody("Élève@École.kh", "password-1"));
    COMPARE_SIGNED_IN(registered, 201, "email");
    const Reply loggedIn = m_server.post("/v1/auth/email/login", emailBody("ÉLÈVE@ÉCOLE.KH", "password-1"));
    COMPARE_SIGNED_IN(loggedIn, 200, "email");
    COMPARE_JSON(loggedIn.body["user"], registered.body["user"]);
    // The all-lower-case spelling is a duplicate of the account registered above, even with
    // another password.
    COMPARE_ERROR(
        m_server.post("/v1/auth/email/register", emailBody("élève@école.kh", "password-2")), 409, "email_taken");
}

void ServerHttpTest::namesMustShowWhatTheyHold_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("code");

    const QString registerPath = QStringLiteral("/v1/auth/email/register");
    const QString phoneStart = QStringLiteral("/v1/auth/phone/start");
    QTest::addRow("NUL in the name") << registerPath
                                     << QByteArray(
                                            R"({"email":"n1@example.com","password":"password-1","name":"Da\u0000ra"})")
                                     << QStringLiteral("name_invalid");
    QTest::addRow("escape in the name")
        << registerPath << QByteArray(R"({"email":"n2@example.com","password":"password-1","name":"\u001b[2JDara"})")
        << QStringLiteral("name_invalid");
    QTest::addRow("right-to-left override in the name")
        << registerPath
        << QByteArray(R"({"email":"n3@example.com","password":"password-1","name":"Dara\u202egnp.exe"})")
        << QStringLiteral("name_invalid");
    // A hidden character in the address is reported as an address fault, not a name fault.
    QTest::addRow("override in the address")
        << registerPath << QByteArray(R"({"email":"n\u202e4@example.com","password":"password-1"})")
        << QStringLiteral("email_invalid");
    // The phone number gets the same check, with its own code.
    QTest::addRow("control in the phone number")
        << phoneStart << QByteArray(R"({"phone":"012 345 678\u001b"})") << QStringLiteral("phone_invalid");
}

void ServerHttpTest::namesMustShowWhatTheyHold()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, code);

    // Every row expects 400; only the error code differs by field.
    COMPARE_ERROR(m_server.post(path.toStdString(), body.toStdString()), 400, code.toUtf8().constData());
}

void ServerHttpTest::sessionsTellWhoseTheyAre()
{
    const Reply registered = m_server.post("/v1/auth/email/register", emailBody("session@example.com", "password-1"));
    COMPARE_SIGNED_IN(registered, 201, "email");
    // The request goes through the client directly so the Authorization header can be set to
    // anything. The lambda captures this to reach the shared server.
    const auto whose = [this](const std::string& authorization) {
        return toReply(m_server.client()->Get("/v1/auth/session", { { "Authorization", authorization } }));
    };

    const Reply session = whose("Bearer " + registered.body.value("token", ""));
    QCOMPARE(session.status, 200);
    // The session reply must be exactly the registered user object under "user", with nothing
    // else.
    COMPARE_JSON(session.body, json({ { "user", registered.body["user"] } }));
    // Sixty-four zeros looks like a token but belongs to no session.
    COMPARE_ERROR(whose("Bearer " + std::string(64, '0')), 401, "session_invalid");
    COMPARE_ERROR(whose(registered.body.value("token", "")), 401, "session_invalid"); // not a bearer token
    // Sending no Authorization header at all gives the same refusal.
    COMPARE_ERROR(m_server.get("/v1/auth/session"), 401, "session_invalid");
}

void ServerHttpTest::sqlLookingTextIsOnlyData()
{
    // Quote and SQL comment characters still form an address with one at sign and a domain, so
    // this registers normally.
    const std::string quoted = "o'neil'--@example.com";
    const std::string name = "Robert'); DROP TABLE accounts;-- <b>";
    const Reply registered = m_server.post("/v1/auth/email/register", emailBody(quoted, "password-1", name));
    COMPARE_SIGNED_IN(registered, 201, "email");
    // The name comes back byte for byte, markup included, so it is stored as given rather than
    // escaped or stripped.
    QCOMPARE(qs(registered.body["user"]["displayName"].get<std::string>()), qs(name));
    COMPARE_SIGNED_IN(m_server.post("/v1/auth/email/login", emailBody(quoted, "password-1")), 200, "email");

    // An injected OR would match the account above; bound parameters make it only a wrong address.
    COMPARE_ERROR(
        m_server.post("/v1/auth/email/login", emailBody("o'neil'--@example.com'or'1'='1", "x")), 400, "email_invalid");
    // This address passes the form check, so it reaches the lookup. Because it is bound as a
    // value, no account matches and the reply is 401, not a sign-in.
    COMPARE_ERROR(m_server.post("/v1/auth/email/login", emailBody("x'or'1'='1@example.com", "password-1")), 401,
        "credentials_invalid");
}

void ServerHttpTest::malformedRequests_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<int>("status");

    const QString login = QStringLiteral("/v1/auth/email/login");
    const QByteArray jsonType = "application/json";
    // Well-formed and otherwise acceptable, padded past the 64 KiB limit.
    const QByteArray padded = R"({"originLat":11.5,"originLng":104.9,"destLat":11.6,"destLng":104.9,"pad":")"
        + QByteArray(100 * 1024, 'a') + R"("})";

    // Ten MiB of braces is refused for its size, 413, before parsing is attempted.
    QTest::addRow("10 MB body") << login << QByteArray(10 * 1024 * 1024, '{') << jsonType << false << 413;
    QTest::addRow("padded route, by length") << QStringLiteral("/v1/route") << padded << jsonType << false << 413;
    // Chunked bodies have no length to check up front, so none is taken, even one that would be fine by length.
    QTest::addRow("chunked route") << QStringLiteral("/v1/route") << QByteArray::fromStdString(routeBody.dump())
                                   << jsonType << true << 411;
    // From here on, every body is under the limit and fails in parsing or type checks, all with
    // 400.
    QTest::addRow("truncated JSON") << login << QByteArray(R"({"email":"a@example.com","pass)") << jsonType << false
                                    << 400;
    // The top level must be an object. An array or a bare string is refused even when its values
    // look right.
    QTest::addRow("array") << login << QByteArray(R"(["a@example.com","password-1"])") << jsonType << false << 400;
    QTest::addRow("string") << login << QByteArray(R"("hello")") << jsonType << false << 400;
    QTest::addRow("empty") << login << QByteArray() << jsonType << false << 400;
    // The bytes \xff and \xfe never occur in valid UTF-8, so the body is refused as a whole.
    QTest::addRow("invalid UTF-8") << login << QByteArray("{\"email\":\"\xff\xfe@example.com\",\"password\":\"x\"}")
                                   << jsonType << false << 400;
    // Twenty thousand levels of nesting must be refused as a 400, not crash or hang the server;
    // cleanup then checks it still answers.
    QTest::addRow("deep nesting") << login << (QByteArray(20000, '[') + QByteArray(20000, ']')) << jsonType << false
                                  << 400;
    // Field types are checked strictly: a number is not taken as a password string, and null is
    // not taken as an address.
    QTest::addRow("password as number") << login << QByteArray(R"({"email":"a@example.com","password":12345678})")
                                        << jsonType << false << 400;
    QTest::addRow("email null") << login << QByteArray(R"({"email":null,"password":"password-1"})") << jsonType << false
                                << 400;
    QTest::addRow("name as object") << QStringLiteral("/v1/auth/email/register")
                                    << QByteArray(R"({"email":"n@example.com","password":"password-1","name":{}})")
                                    << jsonType << false << 400;
    // JSON endpoints refuse a form body even when its fields are complete. Form encoding is used
    // only by the consent page.
    QTest::addRow("form instead of JSON") << login << QByteArray("email=a%40example.com&password=password-1")
                                          << QByteArray("application/x-www-form-urlencoded") << false << 400;
    // The provider field must be a string; a number fails like any other wrong type.
    QTest::addRow("provider as number") << QStringLiteral("/v1/auth/provider/start") << QByteArray(R"({"provider":1})")
                                        << jsonType << false << 400;
}

void ServerHttpTest::malformedRequests()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(bool, chunked);
    QFETCH(int, status);

    Reply reply;
    // The chunked row bypasses the client's post, so the framing can be written by hand.
    if (chunked) {
        // Sent whole in one write: a server that refuses a body unread may close the connection, and a client still
        // writing would then see a reset instead of the reply.
        const QByteArray request = "POST " + path.toUtf8()
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + contentType + "\r\nTransfer-Encoding: chunked\r\n\r\n"
            + QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n0\r\n\r\n";
        // The chunk size line is the body length in hex, so a 90-byte body would send "5a". The
        // body follows, then the zero-length chunk that ends the stream.
        reply = m_server.raw(request);
    } else {
        // The other rows go through the ordinary post with their own content type.
        reply = m_server.post(path.toStdString(), body.toStdString(), contentType.constData());
    }
    // Whatever its status, every malformed request must carry the error code "failed".
    COMPARE_ERROR(reply, status, "failed");
}

void ServerHttpTest::unknownPathsAreJson404_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");

    QTest::addRow("unknown path") << QByteArray("GET") << QStringLiteral("/v1/nothing");
    // A known path with the wrong method also gets a JSON 404, not a different status.
    QTest::addRow("route by GET") << QByteArray("GET") << QStringLiteral("/v1/route");
    QTest::addRow("login by GET") << QByteArray("GET") << QStringLiteral("/v1/auth/email/login");
    // The pending path with an empty id after the slash counts as unknown.
    QTest::addRow("pending without id") << QByteArray("GET") << QStringLiteral("/v1/auth/pending/");
    QTest::addRow("delete") << QByteArray("DELETE") << QStringLiteral("/v1/route");
}

void ServerHttpTest::unknownPathsAreJson404()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);

    const auto client = m_server.client();
    const std::string target = path.toStdString();
    // Only GET and DELETE occur in the rows, so anything that is not GET is sent as DELETE.
    const Reply reply = toReply(method == "GET" ? client->Get(target.c_str()) : client->Delete(target.c_str()));
    COMPARE_ERROR(reply, 404, "not_found");
}

void ServerHttpTest::phoneSignInWithDevelopmentCode()
{
    const Reply started = m_server.post("/v1/auth/phone/start", json { { "phone", "012 345 678" } });
    QCOMPARE(started.status, 200);
    // In development mode the code comes back as devCode. If it is missing, the empty string fails
    // the four-digit match, and the reply text is shown.
    const std::string code = started.body.value("devCode", "");
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}$")).match(qs(code)).hasMatch(), started.text.c_str());

    // The wrong guess always differs from the real code: if the code is "0000" the guess is
    // "1111", otherwise it is "0000".
    const std::string wrong = code == "0000" ? "1111" : "0000";
    COMPARE_ERROR(m_server.post("/v1/auth/phone/verify", json { { "phone", "012 345 678" }, { "code", wrong } }), 401,
        "code_invalid");

    // The number is known by its digits, however it is typed; the code may come with blanks around it.
    const Reply verified
        = m_server.post("/v1/auth/phone/verify", json { { "phone", "012-345-678" }, { "code", " " + code + " " } });
    // Start used spaces and verify uses hyphens; they still match because only the digits identify
    // the number.
    COMPARE_SIGNED_IN(verified, 200, "phone");
    // The handle keeps the number as it was typed at verify.
    QCOMPARE(qs(verified.body["user"]["handle"].get<std::string>()), QStringLiteral("012-345-678"));

    // Codes are single-use: the right code, once spent, is refused like a wrong one.
    COMPARE_ERROR(m_server.post("/v1/auth/phone/verify", json { { "phone", "012 345 678" }, { "code", code } }), 401,
        "code_invalid");

    // A fresh start with the digits alone must lead to the same user id, so no second account
    // appears for one number.
    const std::string again
        = m_server.post("/v1/auth/phone/start", json { { "phone", "012345678" } }).body.value("devCode", "");
    const Reply second = m_server.post("/v1/auth/phone/verify", json { { "phone", "012345678" }, { "code", again } });
    COMPARE_SIGNED_IN(second, 200, "phone");
    COMPARE_JSON(second.body["user"]["id"], verified.body["user"]["id"]);
}

void ServerHttpTest::phoneRefusals_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");

    const QString start = QStringLiteral("/v1/auth/phone/start");
    const QString verify = QStringLiteral("/v1/auth/phone/verify");
    // Both seven and sixteen digits are refused, while the nine-digit numbers in other tests are
    // accepted.
    QTest::addRow("seven digits") << start << QByteArray(R"({"phone":"012 3456"})") << 400
                                  << QStringLiteral("phone_invalid");
    // The expected refusal shows that digits outside ASCII are not counted toward the number.
    QTest::addRow("Khmer digits only") << start << QByteArray(R"({"phone":"០១២ ៣៤៥ ៦៧៨"})") << 400
                                       << QStringLiteral("phone_invalid");
    QTest::addRow("sixteen digits") << start << QByteArray(R"({"phone":"1234567890123456"})") << 400
                                    << QStringLiteral("phone_invalid");
    QTest::addRow("verify, seven digits")
        << verify << QByteArray(R"({"phone":"0123456","code":"1234"})") << 400 << QStringLiteral("phone_invalid");
    // Verifying a number that never had a code started looks the same as a wrong code.
    QTest::addRow("verify, never started")
        << verify << QByteArray(R"({"phone":"099 888 777","code":"1234"})") << 401 << QStringLiteral("code_invalid");
    // When a field has the wrong JSON type, the request fails with the general "failed" code
    // rather than a field-specific one.
    QTest::addRow("phone as number") << start << QByteArray(R"({"phone":12345678})") << 400 << QStringLiteral("failed");
    QTest::addRow("code as number") << verify << QByteArray(R"({"phone":"012345678","code":1234})") << 400
                                    << QStringLiteral("failed");
    QTest::addRow("code missing") << verify << QByteArray(R"({"phone":"012345678"})") << 400
                                  << QStringLiteral("failed");
}

void ServerHttpTest::phoneRefusals()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, code);

    const Reply reply = m_server.post(path.toStdString(), body.toStdString());
    COMPARE_ERROR(reply, status, code.toUtf8().constData());
    // No refusal may carry a development code, whatever the row.
    QVERIFY(!reply.body.contains("devCode"));
}

void ServerHttpTest::providerConsent_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("decision");
    QTest::addColumn<QString>("status");

    QTest::addRow("google approved") << QStringLiteral("google") << QStringLiteral("approve")
                                     << QStringLiteral("ready");
    QTest::addRow("facebook approved") << QStringLiteral("facebook") << QStringLiteral("approve")
                                       << QStringLiteral("ready");
    // A denial ends as "error" in the poll reply rather than as "ready".
    QTest::addRow("wechat denied") << QStringLiteral("wechat") << QStringLiteral("deny") << QStringLiteral("error");
}

void ServerHttpTest::providerConsent()
{
    QFETCH(QString, provider);
    QFETCH(QString, decision);
    QFETCH(QString, status);

    const Reply started = m_server.post("/v1/auth/provider/start", json { { "provider", provider.toStdString() } });
    QCOMPARE(started.status, 200);
    const QString pending = qs(started.body.value("pending", ""));
    const QString url = qs(started.body.value("url", ""));
    // The pending id is exactly 64 lower-case hex characters.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(pending).hasMatch());
    // The consent link is built on the base URL of this server, with the pending id as its last
    // segment.
    QCOMPARE(url, m_server.baseUrl() + QStringLiteral("/consent/") + pending);
    const std::string pollPath = "/v1/auth/pending/" + pending.toStdString();
    // Before any decision, polling answers "waiting" and nothing more.
    COMPARE_JSON(m_server.get(pollPath).body, json({ { "status", "waiting" } }));

    // What the browser does: load the page, then post the form with the page's nonce.
    const std::string consentPath = url.mid(m_server.baseUrl().size()).toStdString();
    // The path is the URL minus its base: baseUrl + "/consent/" + id becomes "/consent/" + id.
    const Reply page = m_server.get(consentPath);
    QCOMPARE(page.status, 200);
    QVERIFY(qs(page.contentType).startsWith(QLatin1String("text/html")));
    // The nonce is read from the page's hidden input, just as a browser would submit it.
    const auto nonceMatch
        = QRegularExpression(QStringLiteral("name=\"nonce\" value=\"([0-9a-f]+)\"")).match(qs(page.text));
    QVERIFY2(nonceMatch.hasMatch(), page.text.c_str());
    // The form must post back to the same consent path it was loaded from.
    QVERIFY(page.text.find("action=\"" + consentPath + "\"") != std::string::npos);

    const std::string form = "nonce=" + nonceMatch.captured(1).toStdString() + "&decision=" + decision.toStdString();
    // The first decision is accepted; the identical second post below is refused.
    QCOMPARE(m_server.post(consentPath, form, "application/x-www-form-urlencoded").status, 200);
    QCOMPARE(m_server.post(consentPath, form, "application/x-www-form-urlencoded").status, 409); // decided once

    const Reply outcome = m_server.get(pollPath);
    QCOMPARE(outcome.status, 200);
    QCOMPARE(qs(outcome.body.value("status", "")), status);
    if (status == u"ready") {
        COMPARE_SIGNED_IN(outcome, 200, provider.toUtf8().constData());
    } else {
        // A denial is still reported with HTTP 200. The outcome is carried by the error code
        // access_denied, and no token is given.
        QCOMPARE(qs(outcome.error()), QStringLiteral("access_denied"));
        QVERIFY(!outcome.body.contains("token"));
    }
    // The outcome, and with it the token, is handed out once.
    COMPARE_ERROR(m_server.get(pollPath), 404, "pending_unknown");
}

void ServerHttpTest::providerAccountIsStable()
{
    // The lambda runs the whole browser flow without checks of its own; any failure shows up in
    // the comparisons after it. The form fields come in the opposite order to providerConsent, so
    // the server must read them by name.
    const auto signIn = [this] {
        const Reply started = m_server.post("/v1/auth/provider/start", json { { "provider", "google" } });
        const std::string path = "/consent/" + started.body.value("pending", "");
        const auto nonce = QRegularExpression(QStringLiteral("name=\"nonce\" value=\"([0-9a-f]+)\""))
                               .match(qs(m_server.get(path).text))
                               .captured(1)
                               .toStdString();
        m_server.post(path, "decision=approve&nonce=" + nonce, "application/x-www-form-urlencoded");
        return m_server.get("/v1/auth/pending/" + started.body.value("pending", "")).body;
    };
    const json first = signIn();
    const json second = signIn();
    QCOMPARE(qs(first.value("status", "")), QStringLiteral("ready"));
    COMPARE_JSON(second["user"], first["user"]);
    // The same provider account gives the same user each time, but each sign-in gets its own
    // token.
    QVERIFY(second["token"] != first["token"]);
}

void ServerHttpTest::consentNeedsLivePendingAndItsNonce()
{
    const Reply started = m_server.post("/v1/auth/provider/start", json { { "provider", "google" } });
    const std::string pending = started.body.value("pending", "");
    const std::string path = "/consent/" + pending;
    const char* form = "application/x-www-form-urlencoded";

    // Another site can post the form blindly, but cannot know the nonce of a page it cannot read.
    QCOMPARE(m_server.post(path, "decision=approve", form).status, 403);
    // An empty nonce is refused just like a missing one.
    QCOMPARE(m_server.post(path, "decision=approve&nonce=", form).status, 403);
    // Loading the page issues a nonce for this pending id. The next post is then refused because
    // its nonce is not the issued one, not because none was issued.
    m_server.get(path);
    QCOMPARE(m_server.post(path, "decision=approve&nonce=00000000000000000000000000000000", form).status, 403);
    // Refused posts leave the request undecided.
    COMPARE_JSON(m_server.get("/v1/auth/pending/" + pending).body, json({ { "status", "waiting" } }));

    // A well-formed but unknown id gets a 404 page in HTML, since consent paths are opened in a
    // browser.
    const Reply unknownPage = m_server.get("/consent/" + std::string(64, 'a'));
    QCOMPARE(unknownPage.status, 404);
    QVERIFY(qs(unknownPage.contentType).startsWith(QLatin1String("text/html")));
    QCOMPARE(m_server.post("/consent/" + std::string(64, 'a'), "decision=approve&nonce=x", form).status, 404);
    // Encoded markup in the path is an unknown id, for posts as for page loads.
    QCOMPARE(m_server.post("/consent/%3Cscript%3E", "decision=approve&nonce=x", form).status, 404);
    // The decoded path must not be echoed back as live markup.
    QVERIFY(m_server.get("/consent/%3Cscript%3E").text.find("<script>") == std::string::npos);
}

void ServerHttpTest::unknownPendingId()
{
    COMPARE_ERROR(m_server.get("/v1/auth/pending/" + std::string(64, '0')), 404, "pending_unknown");
    // An id shaped like an SQL condition is just another unknown id.
    COMPARE_ERROR(m_server.get("/v1/auth/pending/'%20OR%201=1"), 404, "pending_unknown");
}

void ServerHttpTest::routeEstimate()
{
    const Reply reply = m_server.post("/v1/route", routeBody);
    QCOMPARE(reply.status, 200);
    // The reply's content type must match the JSON type exactly.
    QCOMPARE(qs(reply.contentType), QString::fromUtf8(jsonContentType));
    // The client takes only a JSON integer: 9, never 9.0.
    QVERIFY2(reply.body["minutes"].is_number_integer(), reply.text.c_str());
    // routeBody must give exactly 9 minutes.
    QCOMPARE(reply.body["minutes"].get<long long>(), 9LL);

    // Only the origin latitude changes. The whole reply must equal {"minutes":1}, so no extra
    // field may appear.
    json samePoint = routeBody;
    samePoint["originLat"] = 11.5564;
    COMPARE_JSON(m_server.post("/v1/route", samePoint).body, json({ { "minutes", 1 } }));
}

void ServerHttpTest::routeRefusals_data()
{
    QTest::addColumn<QByteArray>("body");

    QTest::addRow("latitude as text") << QByteArray(
        R"({"originLat":"11.5","originLng":104.9,"destLat":11.5,"destLng":104.9})");
    // Latitude must stay within ±90, so 91 is refused.
    QTest::addRow("latitude 91") << QByteArray(R"({"originLat":91,"originLng":104.9,"destLat":11.5,"destLng":104.9})");
    // Longitude must stay within ±180, so -181 is refused.
    QTest::addRow("longitude -181") << QByteArray(
        R"({"originLat":11.5,"originLng":-181,"destLat":11.5,"destLng":104.9})");
    // 1e999 overflows a double; the server must refuse it rather than compute with infinity.
    QTest::addRow("overflow to infinity")
        << QByteArray(R"({"originLat":11.5,"originLng":1e999,"destLat":11.5,"destLng":104.9})");
    // NaN is not a JSON literal, so this fails at parsing.
    QTest::addRow("NaN is not JSON") << QByteArray(
        R"({"originLat":NaN,"originLng":104.9,"destLat":11.5,"destLng":104.9})");
    QTest::addRow("missing destination") << QByteArray(R"({"originLat":11.5,"originLng":104.9})");
    // A mode of "WALK" is refused even though the coordinates are valid.
    QTest::addRow("walking") << QByteArray(
        R"({"originLat":11.5,"originLng":104.9,"destLat":11.5,"destLng":104.9,"mode":"WALK"})");
}

void ServerHttpTest::routeRefusals()
{
    QFETCH(QByteArray, body);

    // Each row must be a 400 with the general code "failed".
    COMPARE_ERROR(m_server.post("/v1/route", body.toStdString()), 400, "failed");
}

void ServerHttpTest::withoutDevelopmentMode()
{
    // This server has no --dev and one provider turned off, so it shows what happens when nothing
    // is configured for development.
    ServerProcess production;
    QVERIFY2(production.start(
                 QStringList { QStringLiteral("--disable-provider"), QStringLiteral("facebook") } + cheapHashing()),
        qPrintable(production.firstLine()));

    const Reply started = production.post("/v1/auth/phone/start", json { { "phone", "012 345 678" } });
    // Without development mode both phone steps answer 503, and no code leaks into the reply.
    COMPARE_ERROR(started, 503, "sms_unconfigured");
    QVERIFY(!started.body.contains("devCode"));
    COMPARE_ERROR(production.post("/v1/auth/phone/verify", json { { "phone", "012 345 678" }, { "code", "1234" } }),
        503, "sms_unconfigured");

    COMPARE_ERROR(
        production.post("/v1/auth/provider/start", json { { "provider", "facebook" } }), 503, "provider_unconfigured");
    // An unknown provider name is a 400, while a known but disabled one is a 503; both use the
    // same code.
    COMPARE_ERROR(
        production.post("/v1/auth/provider/start", json { { "provider", "twitter" } }), 400, "provider_unconfigured");
    // Providers that are not disabled still start, and e-mail sign-up works without development
    // mode.
    QCOMPARE(production.post("/v1/auth/provider/start", json { { "provider", "google" } }).status, 200);
    COMPARE_SIGNED_IN(
        production.post("/v1/auth/email/register", emailBody("prod@example.com", "password-1")), 201, "email");
}

void ServerHttpTest::attemptsAreRateLimited()
{
    ServerProcess limited;
    // Each account gets three attempts and each peer gets six.
    QVERIFY(limited.start(QStringList { QStringLiteral("--dev"), QStringLiteral("--attempts-per-account"),
                              QStringLiteral("3"), QStringLiteral("--attempts-per-peer"), QStringLiteral("6") }
        + cheapHashing()));

    COMPARE_SIGNED_IN(limited.post("/v1/auth/email/register", emailBody("a@example.com", "password-1")), 201, "email");
    // Three wrong guesses use up the account's three attempts.
    for (int attempt = 0; attempt < 3; ++attempt)
        COMPARE_ERROR(
            limited.post("/v1/auth/email/login", emailBody("a@example.com", "guess-" + std::to_string(attempt))), 401,
            "credentials_invalid");
    // The account is closed even to its right password until the window moves on; another one is not.
    COMPARE_ERROR(limited.post("/v1/auth/email/login", emailBody("a@example.com", "password-1")), 429, "rate_limited");
    COMPARE_ERROR(
        limited.post("/v1/auth/email/login", emailBody("b@example.com", "password-1")), 401, "credentials_invalid");
    // The address has used its six attempts: whatever it tries next is refused before anything is looked at.
    COMPARE_ERROR(limited.post("/v1/auth/phone/start", json { { "phone", "012 345 678" } }), 429, "rate_limited");
    // The phone start just above was this peer's seventh request, after the register, three
    // guesses, the refused login and the login for b. This request and the next are refused on
    // their own paths too.
    COMPARE_ERROR(limited.post("/v1/auth/provider/start", json { { "provider", "google" } }), 429, "rate_limited");
    COMPARE_ERROR(limited.post("/v1/auth/phone/verify", json { { "phone", "012 345 678" }, { "code", "1234" } }), 429,
        "rate_limited");
    QCOMPARE(limited.post("/v1/route", routeBody).status, 200); // estimates are not attempts
}

void ServerHttpTest::accountsOutliveARestart()
{
    // The directory and the database in it are removed when this function returns.
    QTemporaryDir directory;
    const QString database = directory.filePath(QStringLiteral("kept.db"));
    {
        // The inner scope ends first before second starts, since a server refuses a database file
        // held by a running one.
        ServerProcess first;
        QVERIFY(first.start(cheapHashing(), database));
        COMPARE_SIGNED_IN(
            first.post("/v1/auth/email/register", emailBody("kept@example.com", "password-1", "Kept")), 201, "email");
        QCOMPARE(first.terminate(), 0); // SIGTERM is a clean stop
    }
    ServerProcess second;
    // The same file is reopened by a new process, so the account must have been written to disk.
    QVERIFY(second.start(cheapHashing(), database));
    const Reply loggedIn = second.post("/v1/auth/email/login", emailBody("kept@example.com", "password-1"));
    COMPARE_SIGNED_IN(loggedIn, 200, "email");
    // The display name survives the restart along with the credentials.
    QCOMPARE(qs(loggedIn.body["user"]["displayName"].get<std::string>()), QStringLiteral("Kept"));
}

void ServerHttpTest::servesTls()
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        QSKIP("the openssl tool is needed to make a test certificate");
    QTemporaryDir directory;
    const QString certificate = directory.filePath(QStringLiteral("cert.pem"));
    const QString key = directory.filePath(QStringLiteral("key.pem"));
    QProcess make;
    make.start(openssl,
        { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
            QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
            QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), key,
            QStringLiteral("-out"), certificate });
    // The wait is up to 60 s; a timeout or a nonzero exit fails the test.
    QVERIFY(make.waitForFinished(60'000) && make.exitCode() == 0);

    ServerProcess secure;
    QVERIFY2(secure.start(QStringList { QStringLiteral("--tls-cert"), certificate, QStringLiteral("--tls-key"), key }
                 + cheapHashing()),
        qPrintable(secure.firstLine()));
    // The first output line announces the https scheme once TLS is on.
    QVERIFY(secure.firstLine().startsWith(QLatin1String("listening on https://")));

    // The client is given the generated certificate so it can check the server's.
    const auto client = secure.client(certificate.toStdString());
    const Reply estimate = toReply(client->Post("/v1/route", routeBody.dump(), "application/json"));
    COMPARE_JSON(estimate.body, json({ { "minutes", 9 } }));
    const Reply started
        = toReply(client->Post("/v1/auth/provider/start", R"({"provider":"google"})", "application/json"));
    // Consent links follow the https base URL.
    QVERIFY(qs(started.body.value("url", "")).startsWith(secure.baseUrl() + QStringLiteral("/consent/")));
    // Plain HTTP on the TLS port gets no reply, and the server carries on.
    QCOMPARE(toReply(httplib::Client("http://127.0.0.1:" + std::to_string(secure.port())).Get("/v1/route")).status, 0);
    // After the plain HTTP attempt, the TLS client is still served normally.
    QCOMPARE(toReply(client->Post("/v1/route", routeBody.dump(), "application/json")).status, 200);
}

void ServerHttpTest::refusesToStart_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdoutStart");

    // --help exits with 0 and prints usage on stdout.
    QTest::addRow("help") << QStringList { QStringLiteral("--help") } << 0 << QStringLiteral("Usage: orvo-server");
    // Invalid arguments exit with 2; failures while starting up exit with 1. In both cases stdout
    // stays empty.
    QTest::addRow("bad flag") << QStringList { QStringLiteral("--listen"), QStringLiteral("nowhere") } << 2
                              << QString();
    // The in-memory database leaves the missing certificate as the only fault.
    QTest::addRow("missing certificate") << QStringList { QStringLiteral("--tls-cert"),
        QStringLiteral("/nonexistent/cert.pem"), QStringLiteral("--tls-key"), QStringLiteral("/nonexistent/key.pem"),
        QStringLiteral("--db"), QStringLiteral(":memory:") }
                                         << 1 << QString();
    // A database in a folder that does not exist cannot be created, so startup fails with 1.
    QTest::addRow("database in a missing folder")
        << QStringList { QStringLiteral("--db"), QStringLiteral("/nonexistent/orvo.db") } << 1 << QString();
    // Codes in replies are for this machine only.
    QTest::addRow("development mode on every address")
        << QStringList { QStringLiteral("--dev"), QStringLiteral("--listen"), QStringLiteral("0.0.0.0:0") } << 2
        << QString();
    // The running test server holds its file: a second one would split the codes kept in memory.
    QTest::addRow("database file of a running server") << QStringList { QStringLiteral("--listen"),
        QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"), m_server.databasePath() }
                                                       << 1 << QString();
    // The port of the running test server: a second server must not share it.
    QTest::addRow("port in use") << QStringList { QStringLiteral("--listen"),
        QStringLiteral("127.0.0.1:") + QString::number(m_server.port()), QStringLiteral("--db"),
        QStringLiteral(":memory:") }
                                 << 1 << QString();
}

void ServerHttpTest::refusesToStart()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, stdoutStart);

    // A separate process is run here, not ServerProcess, because each row must end on its own with
    // a known exit code.
    QProcess process;
    // Separate channels keep stdout apart from the stderr message checked below.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral(ORVO_SERVER_EXECUTABLE), arguments);
    // The wait is up to 20 s; a server that starts and keeps running would fail here.
    QVERIFY(process.waitForFinished(20'000));
    // A crash would be a CrashExit, so this tells a deliberate exit from a failure.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    // An empty stdoutStart means stdout must be empty; otherwise stdout must begin with it.
    QVERIFY2(stdoutStart.isEmpty() ? output.isEmpty() : output.startsWith(stdoutStart), qPrintable(output));
    // Every failing exit must explain itself on stderr, prefixed with the program name.
    if (exitCode != 0)
        QVERIFY(process.readAllStandardError().startsWith("orvo-server: "));
}

QTEST_GUILESS_MAIN(ServerHttpTest)
#include "tst_server_http.moc"
