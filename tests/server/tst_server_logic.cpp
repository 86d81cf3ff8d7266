// The server's rules without the network: estimates, input checks, limits, codes, pending sign-ins, flags, storage.

#include "consent_page.h"
#include "options.h"
#include "passwords.h"
#include "pending_signins.h"
#include "phone_codes.h"
#include "rate_limiter.h"
#include "route_estimate.h"
#include "store.h"
#include "validation.h"

#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <nlohmann/json.hpp>

using namespace orvo::server;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

std::vector<std::string> split(const QString& arguments)
{
    std::vector<std::string> parts;
    for (const QString& part : arguments.split(u' ', Qt::SkipEmptyParts))
        parts.push_back(part.toStdString());
    return parts;
}

// The Phnom Penh centre, where most of the client's estimates start or end.
constexpr GeoPoint phnomPenh { 11.5564, 104.9282 };

} // namespace

// QCOMPARE cannot take JSON values (they convert to too many things); this prints both sides on a mismatch.
#define COMPARE_JSON(actual, expected)                                                                                 \
    do {                                                                                                               \
        const json actualValue = (actual);                                                                             \
        const json expectedValue = (expected);                                                                         \
        QVERIFY2(actualValue == expectedValue, (actualValue.dump() + " != " + expectedValue.dump()).c_str());          \
    } while (false)

class ServerLogicTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void greatCircleMatchesTheSphere_data();
    void greatCircleMatchesTheSphere();
    void drivingMinutes_data();
    void drivingMinutes();
    void routeRequestChecksItsNumbers_data();
    void routeRequestChecksItsNumbers();
    void routeRequestRefusesNonFiniteNumbers();

    void emailAccountKey_data();
    void emailAccountKey();
    void passwordLengthCountsCharacters_data();
    void passwordLengthCountsCharacters();
    void phoneDigits_data();
    void phoneDigits();
    void displayNameForRegistration_data();
    void displayNameForRegistration();

    void rateLimiterSlidesItsWindow();
    void rateLimiterKeepsKeysApart();

    void phoneCodeWorksOnceWithinItsLifetime();
    void phoneCodeBurnsAfterTooManyWrongGuesses();
    void phoneCodeReissueReplacesTheOldCode();
    void phoneCodesRefuseBeyondCapacity();

    void pendingSignInNeedsTheShownPagesNonce();
    void pendingSignInHandsItsOutcomeOutOnce();
    void pendingSignInExpires();

    void options_data();
    void options();

    void consentPageEscapesWhatItEchoes();

    void passwordHashesVerifyAndTellTheirCost();

    void storeKeepsAccountsUniqueAndLiteral();
};

void ServerLogicTest::greatCircleMatchesTheSphere_data()
{
    QTest::addColumn<double>("fromLat");
    QTest::addColumn<double>("fromLng");
    QTest::addColumn<double>("toLat");
    QTest::addColumn<double>("toLng");
    QTest::addColumn<double>("km");

    QTest::addRow("same point") << 11.5564 << 104.9282 << 11.5564 << 104.9282 << 0.0;
    QTest::addRow("one degree of latitude") << 10.0 << 104.0 << 11.0 << 104.0 << 111.1949;
    QTest::addRow("quarter of the equator") << 0.0 << 0.0 << 0.0 << 90.0 << 10007.5434;
    // Rounding puts the haversine term a hair above 1 here; the result must still be a number.
    QTest::addRow("antipodes") << 90.0 << 0.0 << -90.0 << 0.0 << 20015.0868;
    QTest::addRow("across the date line") << 0.0 << 179.5 << 0.0 << -179.5 << 111.1949;
}

void ServerLogicTest::greatCircleMatchesTheSphere()
{
    QFETCH(double, fromLat);
    QFETCH(double, fromLng);
    QFETCH(double, toLat);
    QFETCH(double, toLng);
    QFETCH(double, km);

    const double distance = greatCircleKm({ fromLat, fromLng }, { toLat, toLng });
    QVERIFY2(std::abs(distance - km) < 0.001, qPrintable(QString::number(distance, 'f', 4)));
}

void ServerLogicTest::drivingMinutes_data()
{
    QTest::addColumn<double>("fromLat");
    QTest::addColumn<double>("fromLng");
    QTest::addColumn<long long>("minutes");

    // To the Phnom Penh centre. 2.404 km * 1.3 / 22 km/h = 8.52 min.
    QTest::addRow("same point is at least a minute") << phnomPenh.lat << phnomPenh.lng << 1LL;
    QTest::addRow("67 m rounds up to the minimum") << 11.5570 << phnomPenh.lng << 1LL;
    QTest::addRow("partner 2.4 km north") << phnomPenh.lat + 2.4 / 111 << phnomPenh.lng << 9LL;
    QTest::addRow("from Siem Reap, 232 km") << 13.3633 << 103.8564 << 823LL;
}

void ServerLogicTest::drivingMinutes()
{
    QFETCH(double, fromLat);
    QFETCH(double, fromLng);
    QFETCH(long long, minutes);

    QCOMPARE(orvo::server::drivingMinutes({ fromLat, fromLng }, phnomPenh), minutes);
}

void ServerLogicTest::routeRequestChecksItsNumbers_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("accepted");

    const auto body = [](const char* originLat, const char* extra = "") {
        return QStringLiteral(R"({"originLat":%1,"originLng":104.9282,"destLat":11.5564,"destLng":104.9282%2})")
            .arg(QLatin1String(originLat), QLatin1String(extra));
    };
    QTest::addRow("as the client sends it") << body("11.58", R"(,"mode":"DRIVE")") << true;
    QTest::addRow("integer coordinates") << body("11") << true;
    QTest::addRow("poles are in range") << body("-90") << true;
    QTest::addRow("latitude past the pole") << body("90.0001") << false;
    QTest::addRow("number as text") << body(R"("11.58")") << false;
    QTest::addRow("null") << body("null") << false;
    QTest::addRow("boolean") << body("true") << false;
    QTest::addRow("another mode") << body("11.58", R"(,"mode":"WALK")") << false;
    QTest::addRow("longitude past the date line")
        << QStringLiteral(R"({"originLat":0,"originLng":180.5,"destLat":0,"destLng":0})") << false;
    QTest::addRow("missing destination") << QStringLiteral(R"({"originLat":0,"originLng":0,"destLat":0})") << false;
}

void ServerLogicTest::routeRequestChecksItsNumbers()
{
    QFETCH(QString, body);
    QFETCH(bool, accepted);

    QCOMPARE(parseRouteRequest(json::parse(body.toStdString())).has_value(), accepted);
}

void ServerLogicTest::routeRequestRefusesNonFiniteNumbers()
{
    // JSON text cannot spell these, but a value built in memory can hold them.
    json body { { "originLat", 11.5 }, { "originLng", 104.9 }, { "destLat", 11.6 }, { "destLng", 104.9 } };
    QVERIFY(parseRouteRequest(body));
    body["destLat"] = std::numeric_limits<double>::infinity();
    QVERIFY(!parseRouteRequest(body));
    body["destLat"] = std::numeric_limits<double>::quiet_NaN();
    QVERIFY(!parseRouteRequest(body));
}

void ServerLogicTest::emailAccountKey_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key"); // empty: not accepted as an e-mail

    QTest::addRow("trimmed and lower-cased")
        << QStringLiteral(" \tDara.Sok@Example.COM \n") << QStringLiteral("dara.sok@example.com");
    QTest::addRow("quotes and dashes are allowed")
        << QStringLiteral("o'neil'--@example.com") << QStringLiteral("o'neil'--@example.com");
    QTest::addRow("plus tag and subdomain")
        << QStringLiteral("a+orvo@mail.example.co.kh") << QStringLiteral("a+orvo@mail.example.co.kh");
    QTest::addRow("Khmer local part, letters kept")
        << QStringLiteral("សុខា@example.com") << QStringLiteral("សុខា@example.com");
    QTest::addRow("no domain dot") << QStringLiteral("a@example") << QString();
    QTest::addRow("one-letter top level") << QStringLiteral("a@example.c") << QString();
    QTest::addRow("numeric top level") << QStringLiteral("a@192.168.1.1") << QString();
    QTest::addRow("no local part") << QStringLiteral("@example.com") << QString();
    QTest::addRow("two at signs") << QStringLiteral("a@b@example.com") << QString();
    QTest::addRow("inner blank") << QStringLiteral("a b@example.com") << QString();
    QTest::addRow("empty domain label") << QStringLiteral("a@example..com") << QString();
    QTest::addRow("label starts with dash") << QStringLiteral("a@-example.com") << QString();
    QTest::addRow("local part ends with dot") << QStringLiteral("a.@example.com") << QString();
    QTest::addRow("SQL with blanks and brackets")
        << QStringLiteral("x'); DROP TABLE accounts;--@example.com") << QString();
    QTest::addRow("empty") << QString() << QString();
}

void ServerLogicTest::emailAccountKey()
{
    QFETCH(QString, typed);
    QFETCH(QString, key);

    const auto result = orvo::server::emailAccountKey(typed.toStdString());
    QCOMPARE(result ? qs(*result) : QString(), key);
}

void ServerLogicTest::passwordLengthCountsCharacters_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("longEnough");

    QTest::addRow("seven") << QStringLiteral("1234567") << false;
    QTest::addRow("eight") << QStringLiteral("12345678") << true;
    // Three bytes each: 21 bytes, yet seven characters.
    QTest::addRow("seven Khmer letters") << QStringLiteral("កខគឃងចឆ") << false;
    QTest::addRow("eight Khmer letters") << QStringLiteral("កខគឃងចឆជ") << true;
}

void ServerLogicTest::passwordLengthCountsCharacters()
{
    QFETCH(QString, password);
    QFETCH(bool, longEnough);

    QCOMPARE(passwordLongEnough(password.toStdString()), longEnough);
}

void ServerLogicTest::phoneDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("valid");

    QTest::addRow("with blanks") << QStringLiteral("012 345 678") << QStringLiteral("012345678") << true;
    QTest::addRow("international") << QStringLiteral("+855 (12) 345-678") << QStringLiteral("85512345678") << true;
    QTest::addRow("seven digits") << QStringLiteral("123 4567") << QStringLiteral("1234567") << false;
    QTest::addRow("fifteen digits") << QStringLiteral("123456789012345") << QStringLiteral("123456789012345") << true;
    QTest::addRow("sixteen digits") << QStringLiteral("1234567890123456") << QStringLiteral("1234567890123456")
                                    << false;
    QTest::addRow("Khmer digits only") << QStringLiteral("០១២ ៣៤៥ ៦៧៨") << QString() << false;
}

void ServerLogicTest::phoneDigits()
{
    QFETCH(QString, typed);
    QFETCH(QString, digits);
    QFETCH(bool, valid);

    const std::string result = orvo::server::phoneDigits(typed.toStdString());
    QCOMPARE(qs(result), digits);
    QCOMPARE(phoneDigitsValid(result), valid);
}

void ServerLogicTest::displayNameForRegistration_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("displayName"); // empty: refused

    QTest::addRow("given name, trimmed") << QStringLiteral("  Sokha Chan ") << QStringLiteral("s@example.com")
                                         << QStringLiteral("Sokha Chan");
    QTest::addRow("blank name takes the local part")
        << QStringLiteral("   ") << QStringLiteral(" Dara@example.com") << QStringLiteral("Dara");
    QTest::addRow("Khmer name") << QStringLiteral("សុខា") << QStringLiteral("s@example.com") << QStringLiteral("សុខា");
    QTest::addRow("over a hundred characters") << QString(101, u'n') << QStringLiteral("s@example.com") << QString();
}

void ServerLogicTest::displayNameForRegistration()
{
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(QString, displayName);

    const auto result = orvo::server::displayNameForRegistration(name.toStdString(), email.toStdString());
    QCOMPARE(result ? qs(*result) : QString(), displayName);
}

void ServerLogicTest::rateLimiterSlidesItsWindow()
{
    RateLimiter limiter(2, 60s);
    const Clock::time_point start {};

    QVERIFY(limiter.tryAttempt("a", start));
    QVERIFY(limiter.tryAttempt("a", start + 30s));
    QVERIFY(!limiter.tryAttempt("a", start + 59s));
    // The first attempt leaves the window; the refused one was not counted, so exactly one place frees up.
    QVERIFY(limiter.tryAttempt("a", start + 60s));
    QVERIFY(!limiter.tryAttempt("a", start + 61s));
    QVERIFY(limiter.tryAttempt("a", start + 90s));
}

void ServerLogicTest::rateLimiterKeepsKeysApart()
{
    RateLimiter limiter(1, 60s);
    const Clock::time_point start {};

    QVERIFY(limiter.tryAttempt("email:a@example.com", start));
    QVERIFY(!limiter.tryAttempt("email:a@example.com", start));
    QVERIFY(limiter.tryAttempt("email:b@example.com", start));
    // Enough calls to trigger the sweep of idle keys; a key still in its window must survive it.
    for (int index = 0; index < 3000; ++index)
        QVERIFY(limiter.tryAttempt("peer:" + std::to_string(index), start + 30s));
    QVERIFY(!limiter.tryAttempt("email:a@example.com", start + 59s));
}

void ServerLogicTest::phoneCodeWorksOnceWithinItsLifetime()
{
    PhoneCodes codes(5min, 5, 100);
    const Clock::time_point start {};

    const auto code = codes.issue("012345678", start);
    QVERIFY(code);
    QCOMPARE(code->size(), std::size_t(4));
    QVERIFY(std::ranges::all_of(*code, [](char c) { return c >= '0' && c <= '9'; }));
    QVERIFY(!codes.redeem("098765432", *code, start)); // another number's code
    QVERIFY(codes.redeem("012345678", *code, start + 4min));
    QVERIFY(!codes.redeem("012345678", *code, start + 4min)); // replayed

    const auto late = codes.issue("012345678", start);
    QVERIFY(!codes.redeem("012345678", *late, start + 5min));
}

void ServerLogicTest::phoneCodeBurnsAfterTooManyWrongGuesses()
{
    PhoneCodes codes(5min, 3, 100);
    const Clock::time_point start {};
    const std::string code = *codes.issue("012345678", start);
    const std::string wrong = code == "0000" ? "1111" : "0000";

    QVERIFY(!codes.redeem("012345678", wrong, start));
    QVERIFY(!codes.redeem("012345678", code + "0", start)); // a longer text is a wrong guess, not a match
    QVERIFY(codes.redeem("012345678", code, start)); // two wrong guesses still leave the right one

    const std::string next = *codes.issue("012345678", start);
    for (int guess = 0; guess < 3; ++guess)
        QVERIFY(!codes.redeem("012345678", next == "0000" ? "1111" : "0000", start));
    QVERIFY(!codes.redeem("012345678", next, start));
}

void ServerLogicTest::phoneCodeReissueReplacesTheOldCode()
{
    PhoneCodes codes(5min, 5, 100);
    const Clock::time_point start {};
    const std::string first = *codes.issue("012345678", start);
    std::string second = *codes.issue("012345678", start);
    while (second == first) // one chance in ten thousand
        second = *codes.issue("012345678", start);

    QVERIFY(!codes.redeem("012345678", first, start));
    QVERIFY(codes.redeem("012345678", second, start));
}

void ServerLogicTest::phoneCodesRefuseBeyondCapacity()
{
    PhoneCodes codes(5min, 5, 2);
    const Clock::time_point start {};

    QVERIFY(codes.issue("11111111", start));
    QVERIFY(codes.issue("22222222", start));
    QVERIFY(!codes.issue("33333333", start));
    QVERIFY(codes.issue("11111111", start)); // a number already waiting may ask again
    QVERIFY(codes.issue("33333333", start + 5min)); // expired codes make room
}

void ServerLogicTest::pendingSignInNeedsTheShownPagesNonce()
{
    PendingSignIns pending(10min, 100);
    const Clock::time_point start {};
    const std::string id = *pending.start("google", start);
    QCOMPARE(id.size(), std::size_t(64));
    QVERIFY(*pending.start("google", start) != id);

    QCOMPARE(pending.claim(id, "", start).outcome, PendingSignIns::Claim::WrongNonce); // no page shown yet
    const auto firstPage = pending.openConsent(id, start);
    QVERIFY(firstPage && firstPage->waiting);
    QCOMPARE(qs(firstPage->provider), QStringLiteral("google"));
    const auto secondPage = pending.openConsent(id, start);
    QVERIFY(secondPage->nonce != firstPage->nonce);

    QCOMPARE(pending.claim(id, firstPage->nonce, start).outcome, PendingSignIns::Claim::WrongNonce);
    QCOMPARE(pending.claim(id, "", start).outcome, PendingSignIns::Claim::WrongNonce);
    QCOMPARE(pending.claim(id + "0", secondPage->nonce, start).outcome, PendingSignIns::Claim::Unknown);
    QCOMPARE(pending.claim(id, secondPage->nonce, start).outcome, PendingSignIns::Claim::Claimed);
    QCOMPARE(pending.claim(id, secondPage->nonce, start).outcome, PendingSignIns::Claim::AlreadyDecided);
    QVERIFY(!pending.openConsent(id, start)->waiting);
}

void ServerLogicTest::pendingSignInHandsItsOutcomeOutOnce()
{
    PendingSignIns pending(10min, 100);
    const Clock::time_point start {};
    const std::string id = *pending.start("wechat", start);
    const std::string nonce = pending.openConsent(id, start)->nonce;

    COMPARE_JSON(pending.poll(id, start).value_or(json()), json({ { "status", "waiting" } }));
    QCOMPARE(pending.claim(id, nonce, start).outcome, PendingSignIns::Claim::Claimed);
    COMPARE_JSON(
        pending.poll(id, start).value_or(json()), json({ { "status", "waiting" } })); // decided, outcome not made yet
    pending.finish(id, { { "status", "error" }, { "error", "access_denied" } });
    COMPARE_JSON(
        pending.poll(id, start).value_or(json()), json({ { "status", "error" }, { "error", "access_denied" } }));
    QVERIFY(!pending.poll(id, start));
}

void ServerLogicTest::pendingSignInExpires()
{
    PendingSignIns pending(10min, 1);
    const Clock::time_point start {};
    const std::string id = *pending.start("facebook", start);
    const std::string nonce = pending.openConsent(id, start)->nonce;
    QVERIFY(!pending.start("facebook", start)); // full

    QVERIFY(!pending.poll(id, start + 10min));
    QVERIFY(!pending.openConsent(id, start + 10min));
    QCOMPARE(pending.claim(id, nonce, start + 10min).outcome, PendingSignIns::Claim::Unknown);
    QVERIFY(pending.start("facebook", start + 10min)); // the expired one made room
}

void ServerLogicTest::options_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("error"); // part of the message; empty when the arguments are valid
    QTest::addColumn<QString>("listen"); // host:port as parsed

    QTest::addRow("defaults") << QString() << QString() << QStringLiteral("127.0.0.1:8787");
    QTest::addRow("any free port") << QStringLiteral("--listen 127.0.0.1:0 --db x.db --dev") << QString()
                                   << QStringLiteral("127.0.0.1:0");
    QTest::addRow("equals form") << QStringLiteral("--listen=localhost:9000") << QString()
                                 << QStringLiteral("localhost:9000");
    QTest::addRow("IPv6 in brackets") << QStringLiteral("--listen [::1]:8080") << QString()
                                      << QStringLiteral("::1:8080");
    QTest::addRow("every other flag") << QStringLiteral(
        "--disable-provider wechat --tls-cert c.pem --tls-key k.pem --argon-ops 1 --argon-mem-kib 8 "
        "--attempts-per-account 3 --attempts-per-peer 5 --attempt-window 60 --quiet")
                                      << QString() << QStringLiteral("127.0.0.1:8787");
    QTest::addRow("IPv6 without brackets")
        << QStringLiteral("--listen ::1:80") << QStringLiteral("--listen") << QString();
    QTest::addRow("port out of range") << QStringLiteral("--listen 127.0.0.1:65536") << QStringLiteral("--listen")
                                       << QString();
    QTest::addRow("no port") << QStringLiteral("--listen 127.0.0.1") << QStringLiteral("--listen") << QString();
    QTest::addRow("missing value") << QStringLiteral("--db") << QStringLiteral("needs a value") << QString();
    QTest::addRow("unknown provider") << QStringLiteral("--disable-provider twitter")
                                      << QStringLiteral("--disable-provider") << QString();
    QTest::addRow("certificate without key")
        << QStringLiteral("--tls-cert c.pem") << QStringLiteral("--tls-key") << QString();
    QTest::addRow("Argon memory below libsodium's minimum")
        << QStringLiteral("--argon-mem-kib 4") << QStringLiteral("--argon-mem-kib") << QString();
    QTest::addRow("zero attempts") << QStringLiteral("--attempts-per-peer 0") << QStringLiteral("--attempts-per-peer")
                                   << QString();
    QTest::addRow("value on a switch") << QStringLiteral("--dev=yes") << QStringLiteral("--dev") << QString();
    QTest::addRow("unknown flag") << QStringLiteral("--verbose") << QStringLiteral("unknown flag --verbose")
                                  << QString();
    QTest::addRow("stray argument") << QStringLiteral("server.db") << QStringLiteral("server.db") << QString();
}

void ServerLogicTest::options()
{
    QFETCH(QString, arguments);
    QFETCH(QString, error);
    QFETCH(QString, listen);

    const ParsedOptions parsed = parseOptions(split(arguments));
    if (!error.isEmpty()) {
        QVERIFY(std::holds_alternative<OptionsError>(parsed));
        QVERIFY2(qs(std::get<OptionsError>(parsed).message).contains(error),
            qPrintable(qs(std::get<OptionsError>(parsed).message)));
        return;
    }
    QVERIFY(std::holds_alternative<ServerOptions>(parsed));
    const ServerOptions& options = std::get<ServerOptions>(parsed);
    QCOMPARE(qs(options.host) + u':' + QString::number(options.port), listen);
    // Every flag a valid row uses must be one that --help tells about.
    for (const std::string& argument : split(arguments)) {
        const QString flag = qs(argument).section(u'=', 0, 0);
        if (flag.startsWith(QLatin1String("--")))
            QVERIFY2(qs(helpText()).contains(flag), qPrintable(flag));
    }
}

void ServerLogicTest::consentPageEscapesWhatItEchoes()
{
    QCOMPARE(qs(htmlEscape(R"(<a href="x" title='y'>&</a>)")),
        QStringLiteral("&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;&lt;/a&gt;"));

    const QString page = qs(renderConsentPage(ConsentPage {
        "<script>alert(1)</script>", "Dara \"Sok\"", "x'@example.com", "/consent/\"><img src=x>", "n\"onclick=\"x" }));
    QVERIFY(!page.contains(QLatin1String("<script>")));
    QVERIFY(!page.contains(QLatin1String("<img")));
    QVERIFY(!page.contains(QLatin1String("\"onclick")));
    QVERIFY(page.contains(QLatin1String("&lt;script&gt;alert(1)&lt;/script&gt;")));
}

void ServerLogicTest::passwordHashesVerifyAndTellTheirCost()
{
    const PasswordHasher cheap(ArgonCost { 1, 8 * 1024 });
    const std::string hash = cheap.hash("correct horse");

    QVERIFY(hash.starts_with("$argon2id$"));
    QVERIFY(hash.find("correct horse") == std::string::npos);
    QVERIFY(hash != cheap.hash("correct horse")); // salted
    QVERIFY(cheap.verify(hash, "correct horse"));
    QVERIFY(!cheap.verify(hash, "correct horsE"));
    QVERIFY(!cheap.verify("not a hash", "correct horse"));
    QVERIFY(!cheap.needsRehash(hash));
    QVERIFY(PasswordHasher(ArgonCost { 2, 8 * 1024 }).needsRehash(hash));
    // A hash made at another cost still verifies: logins keep working after the cost flags change.
    QVERIFY(PasswordHasher(ArgonCost { 2, 16 * 1024 }).verify(hash, "correct horse"));
}

void ServerLogicTest::storeKeepsAccountsUniqueAndLiteral()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const std::string path = directory.filePath(QStringLiteral("accounts.db")).toStdString();
    const std::string sneaky = "x'or'1'='1@example.com";

    {
        Store store(path);
        QVERIFY(store.insertAccount(Account { "u_1", "email", sneaky, sneaky, "Sneaky'); --", "$argon2id$h" }));
        QVERIFY(!store.insertAccount(Account { "u_2", "email", sneaky, "X@example.com", "Other", "$argon2id$h" }));
        QVERIFY(store.insertAccount(Account { "u_3", "phone", sneaky, "p", "p", std::nullopt })); // other method
        QVERIFY(!store.findAccount("email", "x'or'1'='1@example.com' OR '1'='1"));
        const Account existing = store.findOrInsertAccount(Account { "u_4", "phone", sneaky, "q", "q", std::nullopt });
        QCOMPARE(qs(existing.id), QStringLiteral("u_3"));
        store.replacePasswordHash("u_1", "$argon2id$new");
        store.addSession("u_1", "digest");
    }

    Store reopened(path); // what was stored outlives the process
    const auto account = reopened.findAccount("email", sneaky);
    QVERIFY(account);
    QCOMPARE(qs(account->id), QStringLiteral("u_1"));
    QCOMPARE(qs(account->displayName), QStringLiteral("Sneaky'); --"));
    QCOMPARE(qs(account->passwordHash.value_or("")), QStringLiteral("$argon2id$new"));
    QVERIFY(!reopened.findAccount("phone", sneaky)->passwordHash);
    QVERIFY_THROWS_EXCEPTION(StoreError, reopened.addSession("u_1", "digest"));
}

QTEST_GUILESS_MAIN(ServerLogicTest)
#include "tst_server_logic.moc"
