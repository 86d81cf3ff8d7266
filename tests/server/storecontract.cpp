#include "storecontract.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace orvo::server;

namespace storecontract {

namespace {

const TimePoint start = fromUnixMilliseconds(1'700'000'000'000);

std::string wrongCode(const std::string& code) { return code == "0000" ? "1111" : "0000"; }

} // namespace

void checkPhoneCodes(PhoneCodeStore& codes)
{
    const std::string flood = "198.51.100.0/24";
    // Works once, within its lifetime, for its own number.
    const std::string once = codes.issue("90000001", "loopback", start);
    QCOMPARE(once.size(), PhoneCodeStore::codeLength);
    QVERIFY(!codes.redeem("90000002", once, start));
    QVERIFY(codes.redeem("90000001", once, start + 4min));
    QVERIFY(!codes.redeem("90000001", once, start + 4min));
    const std::string expired = codes.issue("90000001", "loopback", start);
    QVERIFY(!codes.redeem("90000001", expired, start + 5min));

    // Wrong guesses are counted; the third burns the code.
    const std::string guessed = codes.issue("90000003", "loopback", start);
    QVERIFY(!codes.redeem("90000003", wrongCode(guessed), start));
    QVERIFY(!codes.redeem("90000003", guessed + "0", start));
    QVERIFY(codes.redeem("90000003", guessed, start));
    const std::string burnt = codes.issue("90000003", "loopback", start);
    for (int guess = 0; guess < 3; ++guess)
        QVERIFY(!codes.redeem("90000003", wrongCode(burnt), start));
    QVERIFY(!codes.redeem("90000003", burnt, start));

    // Asking again replaces the earlier code.
    const std::string replaced = codes.issue("90000004", "loopback", start);
    std::string replacement = codes.issue("90000004", "loopback", start);
    while (replacement == replaced) // one chance in ten thousand
        replacement = codes.issue("90000004", "loopback", start);
    QVERIFY(!codes.redeem("90000004", replaced, start));
    QVERIFY(codes.redeem("90000004", replacement, start));

    // A full block gives up its own oldest code, a full table its oldest of all: no one is refused.
    const TimePoint later = start + 1h;
    const std::string first = codes.issue("11111111", flood, later);
    const std::string second = codes.issue("22222222", flood, later + 1s);
    const std::string third = codes.issue("33333333", flood, later + 2s);
    QVERIFY(!codes.redeem("11111111", first, later + 3s));
    const std::string own = codes.issue("44444444", "loopback", later + 3s);
    const std::string fifth = codes.issue("55555555", "203.0.113.0/24", later + 4s);
    QVERIFY(!codes.redeem("22222222", second, later + 5s));
    QVERIFY(codes.redeem("33333333", third, later + 5s));
    QVERIFY(codes.redeem("44444444", own, later + 5s));
    QVERIFY(codes.redeem("55555555", fifth, later + 5s));
}

void checkPendingSignIns(PendingSignInStore& pending)
{
    using Claim = PendingSignInStore::Claim;
    const std::string id = pending.start("google", "loopback", start);
    QCOMPARE(id.size(), std::size_t(64));

    QCOMPARE(pending.claim(id, "", start).outcome, Claim::WrongNonce); // no page shown yet
    const auto firstPage = pending.openConsent(id, start);
    QVERIFY(firstPage && firstPage->waiting);
    QCOMPARE(qs(firstPage->provider), QStringLiteral("google"));
    const auto secondPage = pending.openConsent(id, start);
    QVERIFY(secondPage && secondPage->nonce != firstPage->nonce);
    QCOMPARE(pending.claim(id, firstPage->nonce, start).outcome, Claim::WrongNonce);
    QCOMPARE(pending.claim(id + "0", secondPage->nonce, start).outcome, Claim::Unknown);
    QVERIFY(pending.poll(id, start) == nlohmann::json({ { "status", "waiting" } }));
    QCOMPARE(pending.claim(id, secondPage->nonce, start).outcome, Claim::Claimed);
    QCOMPARE(pending.claim(id, secondPage->nonce, start).outcome, Claim::AlreadyDecided);
    QVERIFY(!pending.openConsent(id, start)->waiting);
    QVERIFY(pending.poll(id, start) == nlohmann::json({ { "status", "waiting" } })); // decided, not finished
    pending.finish(id, { { "status", "error" }, { "error", "access_denied" } });
    QVERIFY(pending.poll(id, start) == nlohmann::json({ { "status", "error" }, { "error", "access_denied" } }));
    QVERIFY(!pending.poll(id, start)); // handed out once

    const std::string expiring = pending.start("facebook", "loopback", start);
    const std::string nonce = pending.openConsent(expiring, start)->nonce;
    QVERIFY(!pending.poll(expiring, start + 10min));
    QVERIFY(!pending.openConsent(expiring, start + 10min));
    QCOMPARE(pending.claim(expiring, nonce, start + 10min).outcome, Claim::Unknown);

    // A block that starts more than it may hold loses its oldest; its newest still work.
    const TimePoint later = start + 1h;
    const std::string older = pending.start("google", "loopback", later);
    const std::string newer = pending.start("google", "loopback", later + 1s);
    const std::string newest = pending.start("google", "loopback", later + 2s);
    QVERIFY(!pending.poll(older, later + 3s));
    QVERIFY(pending.poll(newer, later + 3s));
    QVERIFY(pending.poll(newest, later + 3s));
}

void checkAttempts(AttemptLimiter& limiter)
{
    QVERIFY(limiter.tryAttempt("a|loopback", start));
    QVERIFY(limiter.tryAttempt("a|loopback", start + 30s));
    QVERIFY(!limiter.tryAttempt("a|loopback", start + 59s));
    // The first attempt leaves the window; the refused one was not counted, so exactly one place frees up.
    QVERIFY(limiter.tryAttempt("a|loopback", start + 60s));
    QVERIFY(!limiter.tryAttempt("a|loopback", start + 61s));
    QVERIFY(limiter.tryAttempt("a|203.0.113.0/24", start + 61s)); // another block

    // Counting only failures: asking leaves no trace.
    for (int login = 0; login < 10; ++login)
        QVERIFY(limiter.hasRoom("b|loopback", start));
    limiter.record("b|loopback", start);
    limiter.record("b|loopback", start + 1s);
    QVERIFY(!limiter.hasRoom("b|loopback", start + 2s));
    QVERIFY(limiter.hasRoom("b|loopback", start + 61s));
}

void checkSessions(AccountStore& store)
{
    QVERIFY(store.insertAccount(
        Account { "u_contract", "email", "contract@example.com", "contract@example.com", "Contract", "$argon2id$h" }));
    const TimePoint opened = Clock::now() - 40 * 24h;
    for (int index = 0; index < 20; ++index)
        store.addSession("u_contract", "old-" + std::to_string(index), opened);
    store.addSession("u_contract", "recent", opened + 20 * 24h);

    // Thirty days after it was opened, a session signs no one in.
    QCOMPARE(qs(store.sessionAccount("recent", opened + 49 * 24h)->id), QStringLiteral("u_contract"));
    QVERIFY(!store.sessionAccount("recent", opened + 50 * 24h));
    QVERIFY(store.sessionAccount("old-0", opened + 29 * 24h));
    QVERIFY(!store.sessionAccount("old-0", opened + sessionLifetime));
    QVERIFY(!store.sessionAccount("never-issued", opened));

    // Each new session takes a few expired ones with it, and a full prune leaves only the live.
    store.addSession("u_contract", "new", Clock::now());
    QCOMPARE(store.pruneSessions(Clock::now()), std::size_t(12));
    QCOMPARE(store.pruneSessions(Clock::now()), std::size_t(0));
    QVERIFY(store.sessionAccount("recent", Clock::now()));
    QVERIFY(store.sessionAccount("new", Clock::now()));
}

} // namespace storecontract
