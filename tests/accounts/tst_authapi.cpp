/*
 * Checks AuthApi against a fake platform. Each test gets a fresh FakePlatform, builds a throwaway
 * AuthApi on it, triggers a request, and then answers it, fails it or advances the fake clock by
 * hand. Callbacks land in results, and outcomeOf turns each one into a short label so table rows
 * compare plain strings. The tables cover how replies are read (status, body shape, charset) and
 * how text is drawn from JSON fields. They also cover provider sign-in: a start request, a browser
 * opened on the returned page, then one poll per second until a final answer or 180 polls.
 */
#include "accounts/authapi.h"
#include "fakeplatform.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString base = u"http://127.0.0.1:8787"_s;

// What a call ended with, in a form a table can hold.
QString outcomeOf(const AuthResult &result)
{
    if (result.ok())
        return u"ok"_s;
    try {
        std::rethrow_exception(result.error());
    } catch (const AuthApiException &error) {
        return u"code "_s + error.code();
    } catch (const AuthTransportError &) {
        return u"transport"_s;
    } catch (const AuthFormatError &) {
        return u"charset"_s;
    } catch (const AuthJson::parse_error &) {
        return u"not json"_s;
    } catch (...) {
        return u"other"_s;
    }
}

QString dumped(const AuthJson &value)
{
    return QString::fromStdString(value.dump());
}

} // namespace

class TestAuthApi : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakePlatform> fakes;
    QList<AuthResult> results;

    // A new AuthApi on every call, all on the same fakes. The provider tests expect polling to go
    // on after this temporary is gone.
    AuthApi api() { return AuthApi(fakes->platform(), AuthServer { base, true }); }
    AuthApi::Done collect()
    {
        // Every completion is appended, so a count above one would show that a callback ran twice.
        return [this](const AuthResult &result) { results.append(result); };
    }

    // Starts a provider sign-in and answers the start with @p url and @p pending.
    void startProvider(const QByteArray &startReply = "{\"url\":\"http://127.0.0.1:8787/consent/p1\",\"pending\":\"p1\"}")
    {
        // The start request is the first and only one so far, so it is answered at index 0.
        api().finishProvider(u"google"_s, nullptr, collect());
        QCOMPARE(fakes->http.count(), 1);
        fakes->http.reply(0, 200, startReply);
    }

private Q_SLOTS:
    void init()
    {
        // Fresh fakes per test reset the request indices, the browser log and the fake clock.
        fakes = std::make_unique<FakePlatform>();
        results.clear();
    }

    void postSendsJsonInTheGivenKeyOrder()
    {
        AuthJson body = AuthJson::object();
        body["email"] = "a@example.com";
        body["password"] = "ពាក្យ secret";
        body["name"] = "Nary";
        // The body keeps insertion order (email, password, name) rather than being sorted, and
        // non-ASCII text is sent as raw UTF-8.
        api().post(u"/v1/auth/email/login"_s, body, nullptr, collect());

        const HttpRequest &request = fakes->http.last();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.url, QUrl(base + u"/v1/auth/email/login"_s));
        QCOMPARE(request.headers.size(), 1);
        QCOMPARE(request.headers.constFirst().first, QByteArray("content-type"));
        QCOMPARE(request.headers.constFirst().second, QByteArray("application/json"));
        QCOMPARE(request.body, u"{\"email\":\"a@example.com\",\"password\":\"ពាក្យ secret\",\"name\":\"Nary\"}"_s.toUtf8());
        // No request may hang for good: the limit covers the whole exchange.
        QCOMPARE(request.deadline, 30s);
        QVERIFY(results.isEmpty());

        // A null AuthJson body is sent as an empty object.
        api().post(u"/v1/auth/phone/start"_s, AuthJson(), nullptr, collect());
        QCOMPARE(fakes->http.last().body, QByteArray("{}"));
    }

    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("reply");

        // The body's shape decides as much as the status. A body that does not parse gives the
        // parse error whatever the status, 502 included. JSON that is not an object fails even on
        // 200. On error statuses the code is the error field as text, else failed.
        const QByteArray json = "application/json";
        // A 200 with nothing in the body still succeeds, and the reply is an empty object.
        QTest::addRow("200, empty body") << 200 << json << QByteArray() << u"ok"_s << u"{}"_s;
        QTest::addRow("500, empty body") << 500 << json << QByteArray() << u"code failed"_s << QString();
        QTest::addRow("409 with its error") << 409 << json << QByteArray(R"({"error":"email_taken"})")
                                            << u"code email_taken"_s << QString();
        QTest::addRow("500, empty object") << 500 << json << QByteArray("{}") << u"code failed"_s << QString();
        QTest::addRow("400, error null") << 400 << json << QByteArray(R"({"error":null})") << u"code failed"_s
                                         << QString();
        // A numeric error field reads as its text form, just as textOf gives it.
        QTest::addRow("422, error a number") << 422 << json << QByteArray(R"({"error":42})") << u"code 42"_s
                                             << QString();
        QTest::addRow("200, an object") << 200 << json << QByteArray(R"({"b":1,"a":"x"})") << u"ok"_s
                                        << uR"({"b":1,"a":"x"})"_s;
        // 302 counts as success, and 7.0 is dumped as written rather than as 7.
        QTest::addRow("302, an object") << 302 << json << QByteArray(R"({"a":7.0})") << u"ok"_s << uR"({"a":7.0})"_s;
        QTest::addRow("200, an array") << 200 << json << QByteArray("[]") << u"code failed"_s << QString();
        QTest::addRow("409, an array with an error")
            << 409 << json << QByteArray(R"([{"error":"email_taken"}])") << u"code failed"_s << QString();
        QTest::addRow("200, a string") << 200 << json << QByteArray(R"("ok")") << u"code failed"_s << QString();
        QTest::addRow("200, a number") << 200 << json << QByteArray("7") << u"code failed"_s << QString();
        QTest::addRow("200, null") << 200 << json << QByteArray("null") << u"code failed"_s << QString();
        QTest::addRow("200, true") << 200 << json << QByteArray("true") << u"code failed"_s << QString();
        QTest::addRow("200, not JSON") << 200 << QByteArray("text/html") << QByteArray("<html>hi</html>")
                                       << u"not json"_s << QString();
        QTest::addRow("502, not JSON") << 502 << QByteArray("text/html") << QByteArray("<html>Bad gateway</html>")
                                       << u"not json"_s << QString();
        QTest::addRow("200, blanks only") << 200 << json << QByteArray("  \n") << u"not json"_s << QString();
        QTest::addRow("200, cut short") << 200 << json << QByteArray(R"({"user":{)") << u"not json"_s << QString();

        // Charsets: the one named, else UTF-8 for JSON and Latin-1 for anything else.
        const QByteArray latin1 = "{\"n\":\"caf\xe9\"}";
        // Both byte strings are expected to decode to the same text as cafe, one read as Latin-1
        // and one as UTF-8.
        const QByteArray utf8 = "{\"n\":\"caf\xc3\xa9\"}";
        const QString cafe = u"{\"n\":\"café\"}"_s;
        QTest::addRow("text without charset is Latin-1") << 200 << QByteArray("text/plain") << latin1 << u"ok"_s << cafe;
        QTest::addRow("no content type is Latin-1") << 200 << QByteArray() << latin1 << u"ok"_s << cafe;
        QTest::addRow("JSON without charset is UTF-8") << 200 << json << utf8 << u"ok"_s << cafe;
        // Matching of the content type ignores case.
        QTest::addRow("JSON in UTF-8, upper case type") << 200 << QByteArray("Application/JSON") << utf8 << u"ok"_s
                                                         << cafe;
        QTest::addRow("JSON naming Latin-1") << 200 << QByteArray("application/json; charset=ISO-8859-1") << latin1
                                             << u"ok"_s << cafe;
        QTest::addRow("text naming UTF-8 in quotes") << 200 << QByteArray("text/plain; charset=\"utf-8\"") << utf8
                                                     << u"ok"_s << cafe;
        const QString wide = u"{\"n\":\"ខ្មែរ\"}"_s;
        // The UTF-16 bytes are taken straight from the QString's storage; wide.size() * 2 is the
        // byte count because each UTF-16 unit is two bytes.
        QTest::addRow("JSON in UTF-16")
            << 200 << QByteArray("application/json;charset=utf-16le")
            << QByteArray(reinterpret_cast<const char *>(wide.utf16()), wide.size() * 2) << u"ok"_s << wide;
        // An unknown charset is an AuthFormatError, and the 500 row below shows it is reported
        // ahead of the status.
        QTest::addRow("unknown charset") << 200 << QByteArray("application/json; charset=x-no-such") << utf8
                                         << u"charset"_s << QString();
        // Bytes that are not valid UTF-8 are refused rather than replaced.
        QTest::addRow("Latin-1 bytes sent as UTF-8") << 200 << json << latin1 << u"charset"_s << QString();
        // US-ASCII is read like Latin-1, so the high byte still decodes.
        QTest::addRow("US-ASCII reads like Latin-1") << 200 << QByteArray("application/json; charset=US-ASCII")
                                                     << latin1 << u"ok"_s << cafe;
        QTest::addRow("500, unknown charset") << 500 << QByteArray("application/json; charset=x-no-such") << utf8
                                              << u"charset"_s << QString();
    }

    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        QFETCH(QString, reply);

        api().post(u"/v1/auth/email/login"_s, AuthJson::object(), nullptr, collect());
        // reply() delivers the answer at once, so results can be checked right after it.
        fakes->http.reply(0, status, body, contentType);
        QCOMPARE(results.size(), 1);
        QCOMPARE(outcomeOf(results.constFirst()), outcome);
        // An empty expected reply means the row checks only the outcome.
        if (!reply.isEmpty())
            QCOMPARE(dumped(results.constFirst().reply()), reply);
    }

    void transportFailuresPassThrough()
    {
        api().post(u"/v1/auth/email/login"_s, AuthJson::object(), nullptr, collect());
        // The fake's failure message becomes the transport error's what() text.
        fakes->http.fail(0, u"Operation canceled"_s);
        QCOMPARE(outcomeOf(results.constFirst()), u"transport"_s);
        try {
            std::rethrow_exception(results.constFirst().error());
        } catch (const AuthTransportError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), u"Operation canceled"_s);
        }
    }

    void textForms_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("present");
        // Strings come back as they are and numbers in their written form, so 7.0 stays 7.0 and a
        // value beyond the 64-bit signed range keeps all its digits. Null, booleans, arrays,
        // objects and a missing key all count as absent.
        QTest::addRow("text") << QByteArray(R"({"v":"ok"})") << u"ok"_s << true;
        // Empty text is present but empty, unlike null.
        QTest::addRow("empty text") << QByteArray(R"({"v":""})") << QString() << true;
        QTest::addRow("whole number") << QByteArray(R"({"v":7})") << u"7"_s << true;
        QTest::addRow("same number written 7.0") << QByteArray(R"({"v":7.0})") << u"7.0"_s << true;
        QTest::addRow("negative") << QByteArray(R"({"v":-12})") << u"-12"_s << true;
        QTest::addRow("fraction") << QByteArray(R"({"v":0.5})") << u"0.5"_s << true;
        QTest::addRow("beyond 64-bit signed") << QByteArray(R"({"v":18446744073709551615})")
                                              << u"18446744073709551615"_s << true;
        QTest::addRow("absent") << QByteArray(R"({"w":"ok"})") << QString() << false;
        QTest::addRow("null") << QByteArray(R"({"v":null})") << QString() << false;
        QTest::addRow("true") << QByteArray(R"({"v":true})") << QString() << false;
        QTest::addRow("array") << QByteArray(R"({"v":["ok"]})") << QString() << false;
        QTest::addRow("object") << QByteArray(R"({"v":{"ok":1}})") << QString() << false;
    }

    void textForms()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        QFETCH(bool, present);
        const std::optional<QString> value = AuthApi::textOf(AuthJson::parse(json.toStdString()), "v");
        QCOMPARE(value.has_value(), present);
        if (present)
            QCOMPARE(*value, text);
    }

    void providerIsReadyOnTheThirdPoll()
    {
        // In fake milliseconds: the start is answered at 0, and polls go out at 1000, 2000 and
        // 3000. The third poll's answer is ready, so the callback fires once with the whole reply
        // and no poll follows.
        startProvider();
        QCOMPARE(fakes->http.request(0).url, QUrl(base + u"/v1/auth/provider/start"_s));
        QCOMPARE(fakes->http.request(0).body, QByteArray(R"({"provider":"google"})"));
        QCOMPARE(fakes->browser.opened, QList<QUrl> { QUrl(u"http://127.0.0.1:8787/consent/p1"_s) });

        // No poll before a second has passed.
        fakes->scheduler.advance(999ms);
        QCOMPARE(fakes->http.count(), 1);
        // The first poll is due exactly 1000 ms after the start reply.
        fakes->scheduler.advance(1ms);
        QCOMPARE(fakes->http.count(), 2);
        const HttpRequest &poll = fakes->http.request(1);
        QCOMPARE(poll.method, QByteArray("GET"));
        QCOMPARE(poll.url, QUrl(base + u"/v1/auth/pending/p1"_s));
        // Polls are bare GETs, with no headers and no body, under the same 30 s deadline.
        QVERIFY(poll.headers.isEmpty());
        QVERIFY(poll.body.isEmpty());
        QCOMPARE(poll.deadline, 30s);

        fakes->http.reply(1, 200, R"({"status":"waiting"})");
        fakes->scheduler.advance(1s);
        // An empty object carries no status and, like waiting, leads to another poll.
        fakes->http.reply(2, 200, R"({})");
        fakes->scheduler.advance(1s);
        QCOMPARE(fakes->http.count(), 4);
        const QByteArray ready = R"({"status":"ready","user":{"id":"u1","method":"google"},"token":"t"})";
        fakes->http.reply(3, 200, ready);

        QCOMPARE(results.size(), 1);
        QCOMPARE(outcomeOf(results.constFirst()), u"ok"_s);
        QCOMPARE(dumped(results.constFirst().reply()), QString::fromUtf8(ready));
        QVERIFY(fakes->scheduler.now() >= 3000);
        // Ten more seconds pass without a new request, which shows polling stopped after ready.
        fakes->scheduler.advance(10s);
        QCOMPARE(fakes->http.count(), 4);
    }

    void providerGivesUpAfter180Polls()
    {
        startProvider();
        // Poll n is request n, since request 0 was the start. The 180th answer is still not final,
        // so the API gives up with code failed.
        for (int poll = 1; poll <= 180; ++poll) {
            fakes->scheduler.advance(1s);
            QCOMPARE(fakes->http.count(), poll + 1);
            QVERIFY(results.isEmpty());
            // A status the client does not know, or none, only leads to the next poll.
            fakes->http.reply(poll, 200, poll % 2 ? R"({"status":"waiting"})" : R"({"status":7})");
        }
        QCOMPARE(results.size(), 1);
        QCOMPARE(outcomeOf(results.constFirst()), u"code failed"_s);
        // 180 polls one second apart end at 180000 ms, with no timer left pending.
        QCOMPARE(fakes->scheduler.now(), 180'000);
        QCOMPARE(fakes->scheduler.pendingCount(), 0);
    }

    void pollEnds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        // Each row ends polling: an error status in the body, a non-2xx status even when the body
        // says ready, an array, text that is not JSON, or a failed connection.
        QTest::addRow("error with its code") << 200 << QByteArray(R"({"status":"error","error":"access_denied"})")
                                             << u"code access_denied"_s;
        QTest::addRow("error without a code") << 200 << QByteArray(R"({"status":"error"})") << u"code failed"_s;
        QTest::addRow("error with a null code") << 200 << QByteArray(R"({"status":"error","error":null})")
                                                << u"code failed"_s;
        QTest::addRow("404 unknown pending") << 404 << QByteArray(R"({"error":"pending_unknown"})")
                                             << u"code pending_unknown"_s;
        QTest::addRow("400 saying ready") << 400 << QByteArray(R"({"status":"ready"})") << u"code failed"_s;
        QTest::addRow("500, empty") << 500 << QByteArray() << u"code failed"_s;
        QTest::addRow("200, an array") << 200 << QByteArray(R"(["ready"])") << u"code failed"_s;
        QTest::addRow("200, not JSON") << 200 << QByteArray("ready") << u"not json"_s;
        // -1 marks the row where the request fails instead of being answered.
        QTest::addRow("no connection") << -1 << QByteArray() << u"transport"_s;
    }

    void pollEnds()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        startProvider();
        fakes->scheduler.advance(1s);
        if (status < 0)
            fakes->http.fail(1);
        else
            fakes->http.reply(1, status, body);
        QCOMPARE(results.size(), 1);
        QCOMPARE(outcomeOf(results.constFirst()), outcome);
        // A failed poll is not repeated.
        fakes->scheduler.advance(5s);
        QCOMPARE(fakes->http.count(), 2);
    }

    void providerWithoutABrowser_data()
    {
        QTest::addColumn<bool>("browserOpens");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("startReply");
        QTest::addColumn<bool>("browserAsked");
        QTest::addColumn<QString>("outcome");
        // A refusing browser is asked once and then the result fails. An error status, or a start
        // reply without a usable url or pending id, fails before the browser is asked.
        const QByteArray good = "{\"url\":\"https://auth.example/consent/p1\",\"pending\":\"p1\"}";
        QTest::addRow("the browser refuses") << false << 200 << good << true << u"code failed"_s;
        QTest::addRow("provider switched off")
            << true << 503 << QByteArray(R"({"error":"provider_unconfigured"})") << false
            << u"code provider_unconfigured"_s;
        QTest::addRow("no url") << true << 200 << QByteArray(R"({"pending":"p1"})") << false << u"code failed"_s;
        QTest::addRow("url a number") << true << 200 << QByteArray(R"({"url":7,"pending":"p1"})") << false
                                      << u"code failed"_s;
        QTest::addRow("no pending id") << true << 200 << QByteArray("{\"url\":\"https://auth.example/c\"}") << false
                                       << u"code failed"_s;
        QTest::addRow("pending id null") << true << 200
                                         << QByteArray("{\"url\":\"https://auth.example/c\",\"pending\":null}") << false
                                         << u"code failed"_s;
    }

    void providerWithoutABrowser()
    {
        QFETCH(bool, browserOpens);
        QFETCH(int, status);
        QFETCH(QByteArray, startReply);
        QFETCH(bool, browserAsked);
        QFETCH(QString, outcome);
        // With opens set to false, the fake browser refuses the url.
        fakes->browser.opens = browserOpens;
        api().finishProvider(u"google"_s, nullptr, collect());
        fakes->http.reply(0, status, startReply);
        QCOMPARE(results.size(), 1);
        QCOMPARE(outcomeOf(results.constFirst()), outcome);
        // browserAsked counts attempts to open the page, refused ones included.
        QCOMPARE(fakes->browser.opened.size(), browserAsked ? 1 : 0);
        // No poll is sent.
        fakes->scheduler.advance(10s);
        QCOMPARE(fakes->http.count(), 1);
    }

    void providerStartIsChecked_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<bool>("accepted");
        // http is accepted only for loopback hosts: any 127.x.x.x address, localhost and [::1].
        // https is accepted for a named host, and schemes match regardless of case. Hosts that
        // only begin like loopback, empty hosts and other schemes are refused.
        const QString page = u"https://auth.example/consent/p1"_s;
        QTest::addRow("https page") << page << u"p1"_s << true;
        QTest::addRow("https in capitals") << u"HTTPS://Auth.Example/c"_s << u"p1"_s << true;
        QTest::addRow("http on 127.0.0.1") << u"http://127.0.0.1:8787/consent/p1"_s << u"p1"_s << true;
        QTest::addRow("http on 127.9.9.9") << u"http://127.9.9.9/c"_s << u"p1"_s << true;
        QTest::addRow("http on localhost") << u"http://localhost:8787/c"_s << u"p1"_s << true;
        QTest::addRow("http on [::1]") << u"http://[::1]:8787/c"_s << u"p1"_s << true;
        QTest::addRow("http elsewhere") << u"http://auth.example/c"_s << u"p1"_s << false;
        QTest::addRow("http on a private network") << u"http://10.0.0.1/c"_s << u"p1"_s << false;
        QTest::addRow("http on 128.0.0.1") << u"http://128.0.0.1/c"_s << u"p1"_s << false;
        QTest::addRow("http on a name that starts like loopback") << u"http://127.0.0.1.auth.example/c"_s << u"p1"_s
                                                                 << false;
        QTest::addRow("http on localhost's look-alike") << u"http://localhost.auth.example/c"_s << u"p1"_s << false;
        QTest::addRow("https without a host") << u"https:///c"_s << u"p1"_s << false;
        QTest::addRow("a local file") << u"file:///etc/passwd"_s << u"p1"_s << false;
        QTest::addRow("another program's scheme") << u"ms-settings:privacy"_s << u"p1"_s << false;

        // An id exactly maxPendingIdLength long is accepted, and one character more is refused.
        const QString longest(AuthApi::maxPendingIdLength, u'a');
        // The accepted ids use only letters, digits, underscore and hyphen. Dots, percent signs,
        // blanks and Khmer letters are refused, so the id cannot reshape the poll path.
        QTest::addRow("id of every allowed kind") << page << u"Az09_-"_s << true;
        QTest::addRow("id of 128") << page << longest << true;
        QTest::addRow("id of 129") << page << longest + u"a"_s << false;
        QTest::addRow("id empty") << page << QString() << false;
        QTest::addRow("id a dot") << page << u"."_s << false;
        QTest::addRow("id two dots") << page << u".."_s << false;
        QTest::addRow("id climbing the path") << page << u"../../v1/route?x=1#y"_s << false;
        QTest::addRow("id already escaped") << page << u"p%2F1"_s << false;
        QTest::addRow("id with a blank") << page << u"p 1"_s << false;
        QTest::addRow("id in Khmer") << page << u"ខ្មែរ"_s << false;
    }

    void providerStartIsChecked()
    {
        QFETCH(QString, url);
        QFETCH(QString, pending);
        QFETCH(bool, accepted);
        AuthJson start = AuthJson::object();
        start["url"] = url.toStdString();
        start["pending"] = pending.toStdString();
        // The start reply is built as JSON, so each row's url and id are escaped as JSON strings.
        startProvider(QByteArray::fromStdString(start.dump()));
        // One second later the first poll is due, if the start was accepted.
        fakes->scheduler.advance(1s);
        if (accepted) {
            QCOMPARE(fakes->browser.opened, QList<QUrl> { QUrl(url) });
            QCOMPARE(fakes->http.count(), 2);
            // FullyEncoded shows the id went into the path unchanged.
            QCOMPARE(fakes->http.request(1).url.toString(QUrl::FullyEncoded), base + u"/v1/auth/pending/"_s + pending);
            QVERIFY(results.isEmpty());
        } else {
            // Nothing is opened and nothing more is sent.
            QVERIFY(fakes->browser.opened.isEmpty());
            QCOMPARE(results.size(), 1);
            QCOMPARE(outcomeOf(results.constFirst()), u"code failed"_s);
            fakes->scheduler.advance(10s);
            QCOMPARE(fakes->http.count(), 1);
        }
    }
};

// No GUI application is created; the API runs only on the fake platform.
QTEST_GUILESS_MAIN(TestAuthApi)
#include "tst_authapi.moc"
