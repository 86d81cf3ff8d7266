// The server's rules without the network: estimates, input checks, limits, codes, pending sign-ins, flags, storage.

#include "address_block.h"
#include "consent_page.h"
#include "expiring_entries.h"
#include "form_fields.h"
#include "log_line.h"
#include "memory_attempt_limiter.h"
#include "memory_pending_signins.h"
#include "memory_phone_codes.h"
#include "options.h"
#include "passwords.h"
#include "postgres_pool.h"
#include "route_estimate.h"
#include "router.h"
#include "sqlite_account_store.h"
#include "storecontract.h"
#include "validation.h"
#include "work_pool.h"

#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace orvo::server;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

// Splits a command line on single spaces and drops empty pieces. An empty QString therefore gives
// no arguments at all, which is how the defaults row parses nothing. Quoting is not supported, so
// no row's argument may contain a blank.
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

// Each private slot is one test case, and QtTest runs them in declaration order. A slot ending in
// _data fills a table whose rows each drive one run of the same-named slot, which reads the
// columns back with QFETCH in matching types.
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
    void namesShowWhatTheyHold_data();
    void namesShowWhatTheyHold();

    void addressBlocks_data();
    void addressBlocks();
    void memoryAttemptsKeepTheContract();
    void attemptLimiterForgetsAsItGoes();

    void memoryPhoneCodesKeepTheContract();
    void memoryPendingSignInsKeepTheContract();
    void expiredEntriesGoAFewPerCall();

    void options_data();
    void options();
    void databaseKinds_data();
    void databaseKinds();

    void consentPageEscapesWhatItEchoes();
    void formFields_data();
    void formFields();
    void logLinesEscapeWhatCouldForgeThem_data();
    void logLinesEscapeWhatCouldForgeThem();
    void routerMatchesMethodPathAndId();
    void workPoolRefusesWhenFullAndCancelsOnStop();

    void passwordHashesVerifyAndTellTheirCost();

    void storeKeepsAccountsUniqueAndLiteral();
    void sqliteSessionsKeepTheContract();
    void storeFileIsPrivateAndHeldByOneServer();
    void storeMigratesAnOlderFile();
};

// The expected values fit a sphere of radius 6371 km. One degree is 2π·6371/360 ≈ 111.1949 km, a
// quarter of the equator is 6371·π/2 ≈ 10007.5434 km, and pole to pole is 6371·π ≈ 20015.0868 km.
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
    // Longitudes 179.5 and -179.5 are one degree apart across ±180, so the result must equal the
    // one-degree row rather than the 359 degrees the other way round.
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
    // The tolerance is one metre because the expected kilometres are given to four decimals, so
    // exact equality of doubles would fail on rounding alone. The message prints the computed
    // distance.
    QVERIFY2(std::abs(distance - km) < 0.001, qPrintable(QString::number(distance, 'f', 4)));
}

void ServerLogicTest::drivingMinutes_data()
{
    QTest::addColumn<double>("fromLat");
    QTest::addColumn<double>("fromLng");
    QTest::addColumn<long long>("minutes");

    // To the Phnom Penh centre. 2.404 km * 1.3 / 22 km/h = 8.52 min.
    QTest::addRow("same point is at least a minute") << phnomPenh.lat << phnomPenh.lng << 1LL;
    // 0.0006 degrees of latitude is about 67 m. That gives 0.067 × 1.3 / 22 × 60 ≈ 0.24 minutes,
    // which the one-minute floor lifts to 1.
    QTest::addRow("67 m rounds up to the minimum") << 11.5570 << phnomPenh.lng << 1LL;
    // 2.4/111 degrees of latitude is roughly 2.4 km north. The comment above traces it to 8.52
    // minutes, and the function reports it as the whole number 9.
    QTest::addRow("partner 2.4 km north") << phnomPenh.lat + 2.4 / 111 << phnomPenh.lng << 9LL;
    // At about 232 km straight: 232 × 1.3 / 22 ≈ 13.71 h ≈ 822.5 minutes, reported as 823.
    QTest::addRow("from Siem Reap, 232 km") << 13.3633 << 103.8564 << 823LL;
}

void ServerLogicTest::drivingMinutes()
{
    QFETCH(double, fromLat);
    QFETCH(double, fromLng);
    QFETCH(long long, minutes);

    // Qualified with the namespace because the slot named drivingMinutes would otherwise hide the
    // free function.
    QCOMPARE(orvo::server::drivingMinutes({ fromLat, fromLng }, phnomPenh), minutes);
}

void ServerLogicTest::routeRequestChecksItsNumbers_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("accepted");

    // Builds a request in which only originLat varies. The value is spliced in as raw JSON text,
    // so a row can pass a number, a quoted string, null or true. The extra text is appended as
    // further members after destLng.
    const auto body = [](const char* originLat, const char* extra = "") {
        return QStringLiteral(R"({"originLat":%1,"originLng":104.9282,"destLat":11.5564,"destLng":104.9282%2})")
            .arg(QLatin1String(originLat), QLatin1String(extra));
    };
    QTest::addRow("as the client sends it") << body("11.58", R"(,"mode":"DRIVE")") << true;
    QTest::addRow("integer coordinates") << body("11") << true;
    QTest::addRow("poles are in range") << body("-90") << true;
    // Latitude must lie within [-90, 90]: -90 is accepted and 90.0001 refused.
    QTest::addRow("latitude past the pole") << body("90.0001") << false;
    // A coordinate must be a JSON number. A string of digits, null and a boolean are all refused
    // rather than converted.
    QTest::addRow("number as text") << body(R"("11.58")") << false;
    QTest::addRow("null") << body("null") << false;
    QTest::addRow("boolean") << body("true") << false;
    // The mode member is optional; when present, only "DRIVE" is accepted.
    QTest::addRow("another mode") << body("11.58", R"(,"mode":"WALK")") << false;
    QTest::addRow("longitude past the date line")
        << QStringLiteral(R"({"originLat":0,"originLng":180.5,"destLat":0,"destLng":0})") << false;
    // All four coordinates are required; leaving out destLng refuses the request.
    QTest::addRow("missing destination") << QStringLiteral(R"({"originLat":0,"originLng":0,"destLat":0})") << false;
}

void ServerLogicTest::routeRequestChecksItsNumbers()
{
    QFETCH(QString, body);
    QFETCH(bool, accepted);

    // json::parse throws on malformed text. Every row holds valid JSON, so only the parser's
    // verdict is compared, as whether its result holds a value.
    QCOMPARE(parseRouteRequest(json::parse(body.toStdString())).has_value(), accepted);
}

void ServerLogicTest::routeRequestRefusesNonFiniteNumbers()
{
    // JSON text cannot spell these, but a value built in memory can hold them.
    json body { { "originLat", 11.5 }, { "originLng", 104.9 }, { "destLat", 11.6 }, { "destLng", 104.9 } };
    // The finite body is accepted first, so each later refusal comes from the one changed value
    // alone.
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
    // Folding goes beyond ASCII: accented capitals lower-case, decomposed accents are composed, ß
    // folds to ss, and full-width letters become ASCII. Every spelling of one address must map to
    // one key.
    QTest::addRow("accented capitals fold") << QStringLiteral("ÉLÈVE@ÉCOLE.KH") << QStringLiteral("élève@école.kh");
    QTest::addRow("combining accents compose")
        << QStringLiteral("E\u0301le\u0300ve@e\u0301cole.kh") << QStringLiteral("élève@école.kh");
    QTest::addRow("sharp s folds to ss") << QStringLiteral("Straße@example.de") << QStringLiteral("strasse@example.de");
    QTest::addRow("full-width letters") << QStringLiteral("ＤＡＲＡ@example.com") << QStringLiteral("dara@example.com");
    // The full-width ＠ would become a second ASCII @ once folded, so the address is refused
    // instead of being split at a different place.
    QTest::addRow("full-width at sign would make two") << QStringLiteral("a＠b.com@example.com") << QString();
    QTest::addRow("right-to-left override") << QStringLiteral("moc.\u202Eevil@example.com") << QString();
    QTest::addRow("C1 control") << QStringLiteral("a\u0085b@example.com") << QString();
    // The domain needs a dot and a top-level label of at least two characters that is not all
    // digits. Bare host names and IPv4 literals are therefore refused.
    QTest::addRow("no domain dot") << QStringLiteral("a@example") << QString();
    QTest::addRow("one-letter top level") << QStringLiteral("a@example.c") << QString();
    QTest::addRow("numeric top level") << QStringLiteral("a@192.168.1.1") << QString();
    QTest::addRow("no local part") << QStringLiteral("@example.com") << QString();
    QTest::addRow("two at signs") << QStringLiteral("a@b@example.com") << QString();
    QTest::addRow("inner blank") << QStringLiteral("a b@example.com") << QString();
    QTest::addRow("empty domain label") << QStringLiteral("a@example..com") << QString();
    QTest::addRow("label starts with dash") << QStringLiteral("a@-example.com") << QString();
    QTest::addRow("local part ends with dot") << QStringLiteral("a.@example.com") << QString();
    // This is refused for its blank and brackets, not for any SQL meaning. Quotes and dashes on
    // their own are allowed, as the second row shows.
    QTest::addRow("SQL with blanks and brackets")
        << QStringLiteral("x'); DROP TABLE accounts;--@example.com") << QString();
    QTest::addRow("empty") << QString() << QString();
}

void ServerLogicTest::emailAccountKey()
{
    QFETCH(QString, typed);
    QFETCH(QString, key);

    // Qualified because the slot shares the function's name. A refused address compares as an
    // empty string, matching rows whose key column is empty.
    const auto result = orvo::server::emailAccountKey(typed.toStdString());
    QCOMPARE(result ? qs(*result) : QString(), key);
}

void ServerLogicTest::passwordLengthCountsCharacters_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("longEnough");

    // Eight characters is the minimum: seven fails and eight passes.
    QTest::addRow("seven") << QStringLiteral("1234567") << false;
    QTest::addRow("eight") << QStringLiteral("12345678") << true;
    // Three bytes each: 21 bytes, yet seven characters.
    QTest::addRow("seven Khmer letters") << QStringLiteral("កខគឃងចឆ") << false;
    // Eight Khmer letters are 24 bytes yet pass only because there are eight of them, so the check
    // counts code points, not bytes.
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

    // Everything but ASCII digits is dropped, so blanks, the plus sign, brackets and dashes
    // vanish. The result is valid only with 8 to 15 digits.
    QTest::addRow("with blanks") << QStringLiteral("012 345 678") << QStringLiteral("012345678") << true;
    QTest::addRow("international") << QStringLiteral("+855 (12) 345-678") << QStringLiteral("85512345678") << true;
    QTest::addRow("seven digits") << QStringLiteral("123 4567") << QStringLiteral("1234567") << false;
    QTest::addRow("fifteen digits") << QStringLiteral("123456789012345") << QStringLiteral("123456789012345") << true;
    QTest::addRow("sixteen digits") << QStringLiteral("1234567890123456") << QStringLiteral("1234567890123456")
                                    << false;
    // Khmer digits are not ASCII digits, so nothing is left, and the empty result is invalid.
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

    // A given name is trimmed of surrounding blanks.
    QTest::addRow("given name, trimmed") << QStringLiteral("  Sokha Chan ") << QStringLiteral("s@example.com")
                                         << QStringLiteral("Sokha Chan");
    // A blank name falls back to the part of the trimmed e-mail before @, keeping its original
    // case.
    QTest::addRow("blank name takes the local part")
        << QStringLiteral("   ") << QStringLiteral(" Dara@example.com") << QStringLiteral("Dara");
    QTest::addRow("Khmer name") << QStringLiteral("សុខា") << QStringLiteral("s@example.com") << QStringLiteral("សុខា");
    // 101 characters is refused, so the limit is at most one hundred.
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

void ServerLogicTest::namesShowWhatTheyHold_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("allowed");

    // Marks that only join or set the direction of letters are allowed: the right-to-left mark and
    // the zero-width joiner pass. Controls (C0, DEL, C1) and the override and isolate marks, which
    // make shown text differ from stored text, are refused.
    QTest::addRow("Khmer with a subscript") << QStringLiteral("សុខ ចាន់ស្រី") << true;
    QTest::addRow("Arabic with a right-to-left mark") << QStringLiteral("\u200Fسارة") << true;
    QTest::addRow("zero-width joiner") << QStringLiteral("a\u200Db") << true;
    QTest::addRow("NUL") << QString(QChar(0)) + QStringLiteral("Dara") << false;
    QTest::addRow("escape") << QStringLiteral("\u001B[31mDara") << false;
    QTest::addRow("line feed") << QStringLiteral("Dara\nAdmin") << false;
    QTest::addRow("delete") << QStringLiteral("Dara\u007F") << false;
    QTest::addRow("C1 control") << QStringLiteral("Dara\u009B") << false;
    QTest::addRow("right-to-left override") << QStringLiteral("Dara\u202Egnp.exe") << false;
    QTest::addRow("first-strong isolate") << QStringLiteral("\u2068Dara") << false;
}

void ServerLogicTest::namesShowWhatTheyHold()
{
    QFETCH(QString, name);
    QFETCH(bool, allowed);

    // Both checks take UTF-8 bytes, so the QString is converted once and both views point into
    // utf8, which must outlive them. Every row must get the same verdict from the display-name
    // check and the phone-text check.
    const QByteArray utf8 = name.toUtf8();
    QCOMPARE(displayNameAllowed(std::string_view(utf8.constData(), std::size_t(utf8.size()))), allowed);
    QCOMPARE(phoneTextAllowed(std::string_view(utf8.constData(), std::size_t(utf8.size()))), allowed);
}

void ServerLogicTest::addressBlocks_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("block");

    // IPv4 addresses are grouped by their first three octets, so .77 and .1 share a block and 114
    // starts another.
    QTest::addRow("IPv4 by /24") << QStringLiteral("203.0.113.77") << QStringLiteral("203.0.113.0/24");
    QTest::addRow("neighbour in the same /24") << QStringLiteral("203.0.113.1") << QStringLiteral("203.0.113.0/24");
    QTest::addRow("next /24") << QStringLiteral("203.0.114.1") << QStringLiteral("203.0.114.0/24");
    // IPv6 addresses are grouped by their first four groups; the rest of the address, even all
    // ones, stays in the same /64.
    QTest::addRow("IPv6 by /64") << QStringLiteral("2001:db8:1:2:aaaa::1") << QStringLiteral("2001:db8:1:2::/64");
    QTest::addRow("IPv6 neighbour") << QStringLiteral("2001:db8:1:2:ffff:ffff:ffff:ffff")
                                    << QStringLiteral("2001:db8:1:2::/64");
    // An IPv4-mapped IPv6 address is grouped as the IPv4 address it carries, so the same client
    // gets the same block over either family.
    QTest::addRow("IPv4-mapped counts as IPv4")
        << QStringLiteral("::ffff:203.0.113.9") << QStringLiteral("203.0.113.0/24");
    // Every loopback address is one client: 127.x cannot stand for ten thousand of them.
    QTest::addRow("127.0.0.1") << QStringLiteral("127.0.0.1") << QStringLiteral("loopback");
    QTest::addRow("127.3.4.5") << QStringLiteral("127.3.4.5") << QStringLiteral("loopback");
    QTest::addRow("::1") << QStringLiteral("::1") << QStringLiteral("loopback");
    QTest::addRow("mapped loopback") << QStringLiteral("::ffff:127.9.9.9") << QStringLiteral("loopback");
    // A host name is not resolved. Anything that does not parse as an address yields no block.
    QTest::addRow("not an address") << QStringLiteral("localhost") << QString();
}

void ServerLogicTest::addressBlocks()
{
    QFETCH(QString, address);
    QFETCH(QString, block);

    const auto result = addressBlockOf(address.toStdString());
    QCOMPARE(result ? qs(*result) : QString(), block);
}

void ServerLogicTest::memoryAttemptsKeepTheContract()
{
    // The expected behaviour lives in storecontract::checkAttempts. This slot only supplies a
    // memory limiter built from the shared storecontract::attemptRules.
    MemoryAttemptLimiter limiter(storecontract::attemptRules);
    storecontract::checkAttempts(limiter);
}

void ServerLogicTest::attemptLimiterForgetsAsItGoes()
{
    // Allows one attempt per key per 60-second window. start is the clock's zero, so every time
    // below is a plain offset from it.
    MemoryAttemptLimiter limiter(AttemptRules { 1, 60s });
    const TimePoint start {};

    // Keys join an account and an address block with '|'. The same account from another block, and
    // another account from the same block, each count separately.
    QVERIFY(limiter.tryAttempt("email:a@example.com|loopback", start));
    QVERIFY(!limiter.tryAttempt("email:a@example.com|loopback", start));
    QVERIFY(limiter.tryAttempt("email:a@example.com|203.0.113.0/24", start)); // another block
    QVERIFY(limiter.tryAttempt("email:b@example.com|loopback", start));
    // 3000 distinct keys are each allowed once, and all fall inside the window opened at zero.
    for (int index = 0; index < 3000; ++index)
        QVERIFY(limiter.tryAttempt("peer:" + std::to_string(index), start + 30s));
    // 59 s after the first attempt the window is still open, so this key stays refused.
    QVERIFY(!limiter.tryAttempt("email:a@example.com|loopback", start + 59s));

    // Once the window has passed, each call forgets a few old attempts: the keys leave memory as traffic goes on.
    QCOMPARE(limiter.keyCount(), std::size_t(3003));
    // The table held 3000 peer keys plus three e-mail keys. Two minutes is past every window, and
    // 1600 calls must forget all 3003 old keys, so calls clear nearly two each on average.
    for (int index = 0; index < 1600; ++index)
        limiter.tryAttempt("later", start + 2min);
    // Only "later" remains. Its first call added it, and the following calls were refused without
    // adding another key.
    QCOMPARE(limiter.keyCount(), std::size_t(1));
}

void ServerLogicTest::memoryPhoneCodesKeepTheContract()
{
    // The phone-code rules are checked by storecontract::checkPhoneCodes against this memory
    // store.
    MemoryPhoneCodes codes(storecontract::phoneCodeRules);
    storecontract::checkPhoneCodes(codes);
}

void ServerLogicTest::memoryPendingSignInsKeepTheContract()
{
    // Pending sign-ins are held to storecontract::checkPendingSignIns with the shared rules.
    MemoryPendingSignIns pending(storecontract::pendingSignInRules);
    storecontract::checkPendingSignIns(pending);
}

void ServerLogicTest::expiredEntriesGoAFewPerCall()
{
    ExpiringEntries<int> entries(1000, 1000);
    const TimePoint start {};
    for (int index = 0; index < 10; ++index)
        entries.put(std::to_string(index), "loopback", start + 1min, index);
    // "later" expires a minute after the others, so once one minute has passed it is the first
    // live entry.
    entries.put("later", "loopback", start + 2min, 10);

    QVERIFY(!entries.find("3", start + 1min)); // an expired entry is never handed out, and is dropped
    // Eleven entries, less the one that find dropped, leaves ten.
    QCOMPARE(entries.size(), std::size_t(10));
    // No call walks the table; a few calls clear what has expired, and stop at the first live entry.
    for (int call = 0; call < 5; ++call)
        entries.dropExpired(start + 1min);
    // Nine expired entries were left before the loop, and five calls removed them all, so each
    // call clears at least two. "later" stays because at start + 1min it has not reached its
    // expiry.
    QCOMPARE(entries.size(), std::size_t(1));
    // Unlike "3", whose expiry equals the lookup time, "later" is still handed out. An entry
    // counts as expired once the time reaches its expiry.
    QCOMPARE(*entries.find("later", start + 1min), 10);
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
    // The IPv6 host is stored without its brackets, so the compared text reads ::1:8080.
    QTest::addRow("IPv6 in brackets") << QStringLiteral("--listen [::1]:8080") << QString()
                                      << QStringLiteral("::1:8080");
    // This row sets --hash-queue 0 and is accepted, while --hash-workers 0 is refused below: the
    // queue may be empty, but at least one thread is required.
    QTest::addRow("every other flag") << QStringLiteral(
        "--disable-provider wechat --tls-cert c.pem --tls-key k.pem --argon-ops 1 --argon-mem-kib 8 "
        "--attempts-per-account 3 --attempts-per-peer 5 --attempt-window 60 --quiet --hash-workers 2 "
        "--hash-queue 0 --max-connections 50 --connections-per-address 5 --listen-backlog 64 --request-timeout 3")
                                      << QString() << QStringLiteral("127.0.0.1:8787");
    QTest::addRow("PostgreSQL database") << QStringLiteral("--db postgresql://orvo@127.0.0.1:5432/orvo") << QString()
                                         << QStringLiteral("127.0.0.1:8787");
    QTest::addRow("development mode on IPv6 loopback")
        << QStringLiteral("--dev --listen [::1]:0") << QString() << QStringLiteral("::1:0");
    QTest::addRow("development mode on localhost")
        << QStringLiteral("--listen localhost:0 --dev") << QString() << QStringLiteral("localhost:0");
    // Whoever reaches the port would read every phone's code in the replies.
    QTest::addRow("development mode on every address")
        << QStringLiteral("--dev --listen 0.0.0.0:8787") << QStringLiteral("--dev") << QString();
    QTest::addRow("development mode on a public address")
        << QStringLiteral("--listen 203.0.113.5:8787 --dev") << QStringLiteral("loopback") << QString();
    QTest::addRow("development mode on a host name")
        << QStringLiteral("--listen orvo.example.com:8787 --dev") << QStringLiteral("--dev") << QString();
    QTest::addRow("no hashing threads") << QStringLiteral("--hash-workers 0") << QStringLiteral("--hash-workers")
                                        << QString();
    // Without brackets the port's colon cannot be told from the address's own colons, so the value
    // is refused.
    QTest::addRow("IPv6 without brackets")
        << QStringLiteral("--listen ::1:80") << QStringLiteral("--listen") << QString();
    // Ports above 65535 are refused; port 0 is accepted in the rows above.
    QTest::addRow("port out of range") << QStringLiteral("--listen 127.0.0.1:65536") << QStringLiteral("--listen")
                                       << QString();
    QTest::addRow("no port") << QStringLiteral("--listen 127.0.0.1") << QStringLiteral("--listen") << QString();
    QTest::addRow("missing value") << QStringLiteral("--db") << QStringLiteral("needs a value") << QString();
    QTest::addRow("unknown provider") << QStringLiteral("--disable-provider twitter")
                                      << QStringLiteral("--disable-provider") << QString();
    QTest::addRow("certificate without key")
        << QStringLiteral("--tls-cert c.pem") << QStringLiteral("--tls-key") << QString();
    // 8 is accepted in the row that sets every flag, while 4 is refused.
    QTest::addRow("Argon memory below libsodium's minimum")
        << QStringLiteral("--argon-mem-kib 4") << QStringLiteral("--argon-mem-kib") << QString();
    QTest::addRow("zero attempts") << QStringLiteral("--attempts-per-peer 0") << QStringLiteral("--attempts-per-peer")
                                   << QString();
    // A switch takes no value, so --dev=yes is an error rather than being read as true.
    QTest::addRow("value on a switch") << QStringLiteral("--dev=yes") << QStringLiteral("--dev") << QString();
    QTest::addRow("unknown flag") << QStringLiteral("--verbose") << QStringLiteral("unknown flag --verbose")
                                  << QString();
    // A bare word is not taken as the database path; only --db names it.
    QTest::addRow("stray argument") << QStringLiteral("server.db") << QStringLiteral("server.db") << QString();
}

void ServerLogicTest::options()
{
    QFETCH(QString, arguments);
    QFETCH(QString, error);
    QFETCH(QString, listen);

    // parseOptions returns a variant holding either OptionsError or ServerOptions. An error row
    // only needs its column to appear in the message, so the wording may change around it.
    const ParsedOptions parsed = parseOptions(split(arguments));
    if (!error.isEmpty()) {
        QVERIFY(std::holds_alternative<OptionsError>(parsed));
        QVERIFY2(qs(std::get<OptionsError>(parsed).message).contains(error),
            qPrintable(qs(std::get<OptionsError>(parsed).message)));
        return;
    }
    QVERIFY(std::holds_alternative<ServerOptions>(parsed));
    const ServerOptions& options = std::get<ServerOptions>(parsed);
    // Host and port are joined with a colon and no brackets, matching the listen column.
    QCOMPARE(qs(options.host) + u':' + QString::number(options.port), listen);
    // Every flag a valid row uses must be one that --help tells about.
    for (const std::string& argument : split(arguments)) {
        // Taking the part before '=' turns --listen=localhost:9000 into --listen. Values such as
        // c.pem do not start with -- and are skipped.
        const QString flag = qs(argument).section(u'=', 0, 0);
        if (flag.startsWith(QLatin1String("--")))
            QVERIFY2(qs(helpText()).contains(flag), qPrintable(flag));
    }
}

void ServerLogicTest::databaseKinds_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("postgres");

    QTest::addRow("file") << QStringLiteral("orvo-server.db") << false;
    QTest::addRow("path") << QStringLiteral("/var/lib/orvo/accounts.sqlite") << false;
    // An '=' alone does not make a connection string: data=old.db stays a file. The keyword forms
    // below count, even with blanks around '='.
    QTest::addRow("file with an equals sign") << QStringLiteral("data=old.db") << false;
    QTest::addRow("URI") << QStringLiteral("postgresql://orvo@db.internal:5432/orvo") << true;
    QTest::addRow("short URI") << QStringLiteral("postgres:///orvo") << true;
    QTest::addRow("keywords") << QStringLiteral("host=/run/postgresql dbname=orvo") << true;
    QTest::addRow("keywords with blanks") << QStringLiteral("dbname = orvo") << true;
}

void ServerLogicTest::databaseKinds()
{
    QFETCH(QString, database);
    QFETCH(bool, postgres);

    QCOMPARE(isPostgresConnectionString(database.toStdString()), postgres);
}

void ServerLogicTest::consentPageEscapesWhatItEchoes()
{
    // The five characters &, <, >, double quote and single quote each become an entity. Other text
    // passes unchanged.
    QCOMPARE(qs(htmlEscape(R"(<a href="x" title='y'>&</a>)")),
        QStringLiteral("&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;&lt;/a&gt;"));

    // Every field of the page holds markup or a quote that would open a tag or leave an attribute
    // if echoed raw. The checks then look for any tag or attribute that survived.
    const QString page = qs(renderConsentPage(ConsentPage {
        "<script>alert(1)</script>", "Dara \"Sok\"", "x'@example.com", "/consent/\"><img src=x>", "n\"onclick=\"x" }));
    QVERIFY(!page.contains(QLatin1String("<script>")));
    QVERIFY(!page.contains(QLatin1String("<img")));
    QVERIFY(!page.contains(QLatin1String("\"onclick")));
    // This positive check proves the text is echoed escaped rather than dropped.
    QVERIFY(page.contains(QLatin1String("&lt;script&gt;alert(1)&lt;/script&gt;")));
}

void ServerLogicTest::formFields_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    const QString form = QStringLiteral("nonce=ab12&decision=approve");
    QTest::addRow("first") << form << QStringLiteral("nonce") << QStringLiteral("ab12");
    QTest::addRow("last") << form << QStringLiteral("decision") << QStringLiteral("approve");
    QTest::addRow("missing") << form << QStringLiteral("other") << QString();
    // A field with no '=' and a field with an empty value both read as empty, the same as a
    // missing field.
    QTest::addRow("no value") << QStringLiteral("decision&nonce=") << QStringLiteral("decision") << QString();
    // + becomes a blank, and %26 and %3D decode to & and = without splitting the body. The
    // malformed %zz is kept as written.
    QTest::addRow("escapes and plus") << QStringLiteral("note=a+b%26c%3D%zz") << QStringLiteral("note")
                                      << QStringLiteral("a b&c=%zz");
    // The field name is percent-decoded before it is compared.
    QTest::addRow("name is decoded too") << QStringLiteral("deci%73ion=deny") << QStringLiteral("decision")
                                         << QStringLiteral("deny");
    // When a name repeats, the first value wins.
    QTest::addRow("first of two") << QStringLiteral("decision=deny&decision=approve") << QStringLiteral("decision")
                                  << QStringLiteral("deny");
}

void ServerLogicTest::formFields()
{
    QFETCH(QString, body);
    QFETCH(QString, name);
    QFETCH(QString, value);

    QCOMPARE(qs(formField(body.toStdString(), name.toStdString())), value);
}

void ServerLogicTest::logLinesEscapeWhatCouldForgeThem_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("logged");

    QTest::addRow("plain path") << QByteArray("/v1/route") << QByteArray("/v1/route");
    QTest::addRow("Khmer stays readable") << QByteArray("/សួស្តី") << QByteArray("/សួស្តី");
    // The new line becomes the four characters \x0A, so a path cannot start a log line of its own.
    QTest::addRow("new line forges no line")
        << QByteArray("/x\nGET /v1/admin 200") << QByteArray("/x\\x0AGET /v1/admin 200");
    QTest::addRow("carriage return and escape") << QByteArray("/a\r\x1b[2K") << QByteArray("/a\\x0D\\x1B[2K");
    // The backslash is doubled so that literal text \x0A in a request logs differently from an
    // escaped new line.
    QTest::addRow("backslash is doubled") << QByteArray("/a\\x0A") << QByteArray("/a\\\\x0A");
    // A byte that is not valid UTF-8 is written as \x with two hex digits.
    QTest::addRow("byte that is not UTF-8") << QByteArray("/a\xff") << QByteArray("/a\\xFF");
    // The C1 control U+009B is two bytes in UTF-8 but is logged as one escape of its code point.
    QTest::addRow("C1 control") << QByteArray("/a\xc2\x9b") << QByteArray("/a\\x9B");
    QTest::addRow("right-to-left override") << QByteArray("/a\xe2\x80\xae") << QByteArray("/a\\u{202E}");
}

void ServerLogicTest::logLinesEscapeWhatCouldForgeThem()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, logged);

    QCOMPARE(QByteArray::fromStdString(escapedForLog(text.toStdString())), logged);
}

void ServerLogicTest::routerMatchesMethodPathAndId()
{
    Router router;
    // Builds a handler that replies with the given status and echoes in the body the id the router
    // handed it. This lets the checks read which id was extracted.
    const auto answer = [](int status) {
        return [status](const HttpRequest&, const std::string& id) -> RouteOutcome {
            return HttpReply { status, "text/plain", id, {}, false };
        };
    };
    router.add("POST", "/v1/route", answer(200));
    router.addWithId("GET", "/v1/auth/pending/", answer(201));
    const auto dispatch = [&router](const char* method, const char* path) {
        // dispatch returns a RouteOutcome variant. Every case here, not-found included, yields an
        // HttpReply, so std::get finds one.
        return std::get<HttpReply>(router.dispatch(HttpRequest { method, path, {}, {}, {}, "loopback" }));
    };

    QCOMPARE(dispatch("POST", "/v1/route").status, 200);
    // A known path with the wrong method gets 404 as well.
    QCOMPARE(dispatch("GET", "/v1/route").status, 404);
    // Plain routes match the whole path exactly, so a trailing slash makes a different path.
    QCOMPARE(dispatch("POST", "/v1/route/").status, 404);
    QCOMPARE(qs(dispatch("GET", "/v1/auth/pending/abc").body), QStringLiteral("abc"));
    // A route added with addWithId needs one non-empty segment after its prefix, and that segment
    // may hold no further slash.
    QCOMPARE(dispatch("GET", "/v1/auth/pending/").status, 404);
    QCOMPARE(dispatch("GET", "/v1/auth/pending/a/b").status, 404);
    // An unmatched request gets a JSON error body.
    QCOMPARE(qs(dispatch("DELETE", "/v1/nothing").body), QStringLiteral(R"({"error":"not_found"})"));
}

void ServerLogicTest::workPoolRefusesWhenFullAndCancelsOnStop()
{
    // Builds a pool with one worker thread and one queue place, as the comments below rely on.
    WorkPool pool(1, 1, "test-pool", 0);
    QSemaphore started;
    QSemaphore release;
    std::atomic<int> ran { 0 };
    std::atomic<int> cancelled { 0 };
    // The Job's first function runs on the worker: it signals started, waits on release when
    // blocking, and returns a function that counts a run. The second function counts a
    // cancellation.
    const auto job = [&](bool blocks) {
        return WorkPool::Job {
            [&, blocks]() -> std::function<void()> {
                started.release();
                if (blocks)
                    release.acquire();
                return [&] { ++ran; };
            },
            [&] { ++cancelled; },
        };
    };

    QVERIFY(pool.trySubmit(job(true)));
    // The waits allow up to 30 seconds so a slow machine does not fail the check.
    QVERIFY(started.tryAcquire(1, 30'000)); // the one thread is busy now
    QVERIFY(pool.hasRoom());
    QVERIFY(pool.trySubmit(job(false))); // the one place in the queue
    QVERIFY(!pool.hasRoom());
    QVERIFY(!pool.trySubmit(job(false))); // refused at once, not queued
    release.release();
    // After release, the queued job starts. QTRY keeps processing events while it polls until both
    // returned functions have counted.
    QVERIFY(started.tryAcquire(1, 30'000));
    QTRY_COMPARE_WITH_TIMEOUT(ran.load(), 2, 30'000);

    QVERIFY(pool.trySubmit(job(true)));
    QVERIFY(started.tryAcquire(1, 30'000));
    QVERIFY(pool.trySubmit(job(false)));
    release.release();
    pool.stop(); // the running job finishes; the queued one may run first or be cancelled, never both or neither
    // The total is two runs from the first round plus the two jobs of this round, each counted
    // once as run or cancelled.
    QCOMPARE(ran.load() + cancelled.load(), 4);
    // After stop, no job is accepted.
    QVERIFY(!pool.trySubmit(job(false)));

    // A client answered by a job sends its next request at once; the thread counts as free by then.
    WorkPool single(1, 0, "test-single", 0);
    std::atomic<bool> followed { false };
    const auto idle = [] { return std::function<void()>([] {}); };
    // The returned function submits a second job. That can succeed only if the pool already treats
    // the thread as free when the function runs.
    QVERIFY(single.trySubmit(WorkPool::Job {
        [&] { return std::function<void()>([&] {
                  followed = single.trySubmit(WorkPool::Job { idle, [] {} });
              }); },
        [] {} }));
    QTRY_VERIFY_WITH_TIMEOUT(followed.load(), 30'000);
}

void ServerLogicTest::passwordHashesVerifyAndTellTheirCost()
{
    // A low cost keeps the check fast. The output must still be an Argon2id encoded string.
    const PasswordHasher cheap(ArgonCost { 1, 8 * 1024 });
    const std::string hash = cheap.hash("correct horse");

    QVERIFY(hash.starts_with("$argon2id$"));
    QVERIFY(hash.find("correct horse") == std::string::npos);
    // Two hashes of the same password differ because each draws a fresh salt.
    QVERIFY(hash != cheap.hash("correct horse")); // salted
    QVERIFY(cheap.verify(hash, "correct horse"));
    QVERIFY(!cheap.verify(hash, "correct horsE"));
    // Text that is not an encoded hash fails verification instead of throwing.
    QVERIFY(!cheap.verify("not a hash", "correct horse"));
    QVERIFY(!cheap.needsRehash(hash));
    // A hasher whose cost differs from the one encoded in the hash reports that the hash should be
    // replaced.
    QVERIFY(PasswordHasher(ArgonCost { 2, 8 * 1024 }).needsRehash(hash));
    // A hash made at another cost still verifies: logins keep working after the cost flags change.
    QVERIFY(PasswordHasher(ArgonCost { 2, 16 * 1024 }).verify(hash, "correct horse"));
}

void ServerLogicTest::storeKeepsAccountsUniqueAndLiteral()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const std::string path = directory.filePath(QStringLiteral("accounts.db")).toStdString();
    // This value is both an accepted e-mail key and SQL-looking text. It must be stored and
    // matched only as literal text.
    const std::string sneaky = "x'or'1'='1@example.com";

    {
        SqliteAccountStore store(path);
        QVERIFY(store.insertAccount(Account { "u_1", "email", sneaky, sneaky, "Sneaky'); --", "$argon2id$h" }));
        // Inserting returns false instead of throwing when an account with the same method and key
        // exists.
        QVERIFY(!store.insertAccount(Account { "u_2", "email", sneaky, "X@example.com", "Other", "$argon2id$h" }));
        // Uniqueness is per method, so the same key under phone makes a new account.
        QVERIFY(store.insertAccount(Account { "u_3", "phone", sneaky, "p", "p", std::nullopt })); // other method
        // The appended OR clause is part of the looked-up value, so nothing matches.
        QVERIFY(!store.findAccount("email", "x'or'1'='1@example.com' OR '1'='1"));
        // findOrInsertAccount returns the stored account for an existing method and key, and u_4
        // is not inserted.
        const Account existing = store.findOrInsertAccount(Account { "u_4", "phone", sneaky, "q", "q", std::nullopt });
        QCOMPARE(qs(existing.id), QStringLiteral("u_3"));
        store.replacePasswordHash("u_1", "$argon2id$new");
        store.addSession("u_1", "digest", Clock::now());
    }

    // The block above destroyed the first store, so this one opens only what reached the file.
    SqliteAccountStore reopened(path); // what was stored outlives the process
    const auto account = reopened.findAccount("email", sneaky);
    QVERIFY(account);
    QCOMPARE(qs(account->id), QStringLiteral("u_1"));
    QCOMPARE(qs(account->displayName), QStringLiteral("Sneaky'); --"));
    QCOMPARE(qs(account->passwordHash.value_or("")), QStringLiteral("$argon2id$new"));
    QVERIFY(!reopened.findAccount("phone", sneaky)->passwordHash);
    // Adding a session digest that is already stored throws StoreError.
    QVERIFY_THROWS_EXCEPTION(StoreError, reopened.addSession("u_1", "digest", Clock::now()));
}

void ServerLogicTest::sqliteSessionsKeepTheContract()
{
    QTemporaryDir directory;
    SqliteAccountStore store(directory.filePath(QStringLiteral("sessions.db")).toStdString());
    // Session behaviour is defined by storecontract::checkSessions; here it runs against a store
    // on a fresh file.
    storecontract::checkSessions(store);
}

void ServerLogicTest::storeFileIsPrivateAndHeldByOneServer()
{
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("private.db"));
    SqliteAccountStore store(path.toStdString());
    QVERIFY(store.insertAccount(Account { "u_1", "email", "a@example.com", "a@example.com", "A", "$argon2id$h" }));

    // Password hashes and session digests: only the server's own user may read them, journal included.
    for (const QString& file : { path, path + QStringLiteral("-wal") }) {
        // Masking with 0777 keeps the permission bits; 0600 means read and write for the owner
        // only. The -wal file must exist, or stat fails the check.
        struct stat status { };
        QVERIFY2(::stat(QFile::encodeName(file).constData(), &status) == 0, qPrintable(file));
        QCOMPARE(status.st_mode & 0777, mode_t(0600));
    }
    // Codes live in each server's memory: a second server on the file would split them, so it is refused.
    try {
        // A second store on the same path must throw StoreError with "in use" in its message;
        // reaching QFAIL means it opened.
        SqliteAccountStore second(path.toStdString());
        QFAIL("a second store opened the file");
    } catch (const StoreError& error) {
        QVERIFY2(qs(error.what()).contains(QLatin1String("in use")), error.what());
    }
}

void ServerLogicTest::storeMigratesAnOlderFile()
{
    QTemporaryDir directory;
    const std::string path = directory.filePath(QStringLiteral("old.db")).toStdString();
    // Unix seconds of a session opened ten days ago.
    const long long openedAt
        = std::chrono::duration_cast<std::chrono::seconds>((Clock::now() - 10 * 24h).time_since_epoch()).count();
    {
        // The layout of the first version: keys lower-cased in ASCII only, sessions without an end.
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The old layout is unique on (method, login_key) with the key as typed, and its sessions
        // carry only created_at.
        const std::string script = "CREATE TABLE accounts (id TEXT PRIMARY KEY, method TEXT NOT NULL, login_key TEXT "
                                   "NOT NULL, handle TEXT NOT NULL, display_name TEXT NOT NULL, password_hash TEXT, "
                                   "created_at INTEGER NOT NULL, UNIQUE (method, login_key));"
                                   "CREATE TABLE sessions (token_digest TEXT PRIMARY KEY, account_id TEXT NOT NULL "
                                   "REFERENCES accounts(id), created_at INTEGER NOT NULL);"
                                   "INSERT INTO accounts VALUES ('u_1', 'email', 'Élève@École.kh', 'Élève@École.kh', "
                                   "'Élève', '$argon2id$h', 0);"
                                   "INSERT INTO sessions VALUES ('digest', 'u_1', "
            + std::to_string(openedAt) + ");PRAGMA user_version = 1;";
        // sqlite3_exec runs the statements in order. user_version 1 marks the file as the layout
        // the store must migrate.
        QCOMPARE(sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // Opening the store migrates the file in place.
    SqliteAccountStore store(path);
    // Found by the key of today's rule, so any spelling of the address signs in.
    const auto account = store.findAccount("email", *orvo::server::emailAccountKey("ÉLÈVE@école.KH"));
    QVERIFY(account);
    // The handle keeps the spelling as first stored.
    QCOMPARE(qs(account->handle), QStringLiteral("Élève@École.kh"));
    // The old session got its thirty days from when it was opened.
    QVERIFY(store.sessionAccount("digest", Clock::now()));
    QVERIFY(!store.sessionAccount("digest", Clock::now() + 21 * 24h));
}

// Builds a QCoreApplication and runs every slot. The moc include supplies the meta-object code for
// the Q_OBJECT class declared in this .cpp file.
QTEST_GUILESS_MAIN(ServerLogicTest)
#include "tst_server_logic.moc"
