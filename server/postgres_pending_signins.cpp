/*
 * Keeps each pending provider sign-in as one row that moves from waiting to deciding to finished,
 * and is then deleted by the poll that reads it out. start inserts the row in a transaction that
 * also trims expired, per-block and total rows. openConsent gives a waiting row a fresh nonce,
 * claim checks that nonce and moves the row to deciding, finish stores the outcome and poll hands
 * it out once. Reads ignore rows whose expires_at has passed.
 */
#include "postgres_pending_signins.h"

#include "postgres_expiring_rows.h"
#include "postgres_pool.h"
#include "secrets.h"

namespace orvo::server {

namespace {

constexpr PgExpiringTable pendingTable { "pending_signins", "id", "started", "pending_signin_starts" };

std::string milliseconds(TimePoint time) { return std::to_string(unixMilliseconds(time)); }

} // namespace

PostgresPendingSignIns::PostgresPendingSignIns(std::shared_ptr<PostgresPool> pool, PendingSignInRules rules)
    : m_pool(std::move(pool))
    , m_rules(rules)
{
}

std::string PostgresPendingSignIns::start(const std::string& provider, const std::string& block, TimePoint now)
{
    std::string id = randomHex(idBytes);
    PgLease lease = m_pool->lease();
    PgTransaction transaction(lease);
    dropExpiredRows(lease, pendingTable, now);
    // started is the row's sequence number. Evicting after the insert counts the new row against
    // the total capacity.
    const long long started = makeRoomInBlock(lease, pendingTable, block, m_rules.capacityPerBlock);
    lease.run("INSERT INTO pending_signins (id, provider, phase, nonce, outcome, address_block, started, expires_at) "
              "VALUES ($1, $2, 'waiting', '', NULL, $3, $4, $5)",
        { id, provider, block, std::to_string(started), milliseconds(now + m_rules.lifetime) });
    evictBeyondCapacity(lease, pendingTable, started, m_rules.capacity);
    transaction.commit();
    return id;
}

std::optional<PendingSignInStore::ConsentView> PostgresPendingSignIns::openConsent(const std::string& id, TimePoint now)
{
    PgLease lease = m_pool->lease();
    dropExpiredRows(lease, pendingTable, now);
    std::string nonce = randomHex(nonceBytes);
    // Each opening replaces the nonce, so only the most recently shown page can claim. Once the
    // row has left waiting, this update matches nothing.
    const PgRows waiting = lease.run("UPDATE pending_signins SET nonce = $2 "
                                     "WHERE id = $1 AND expires_at > $3 AND phase = 'waiting' RETURNING provider",
        { id, nonce, milliseconds(now) });
    if (waiting.count() > 0)
        return ConsentView { waiting.text(0, 0).value_or(""), true, std::move(nonce) };
    const PgRows decided = lease.run(
        "SELECT provider FROM pending_signins WHERE id = $1 AND expires_at > $2", { id, milliseconds(now) });
    if (decided.count() == 0)
        return std::nullopt;
    // A live row past waiting yields its provider, false and an empty nonce. An unknown or expired
    // id yields nothing.
    return ConsentView { decided.text(0, 0).value_or(""), false, {} };
}

PendingSignInStore::ClaimResult PostgresPendingSignIns::claim(
    const std::string& id, std::string_view nonce, TimePoint now)
{
    PgLease lease = m_pool->lease();
    PgTransaction transaction(lease);
    // FOR UPDATE holds the row until the transaction ends, so two claims on different servers take
    // turns and only the first sees waiting.
    const PgRows row = lease.run("SELECT provider, phase, nonce FROM pending_signins "
                                 "WHERE id = $1 AND expires_at > $2 FOR UPDATE",
        { id, milliseconds(now) });
    // Returning without commit lets the transaction's destructor roll back, which also releases
    // the row lock.
    if (row.count() == 0)
        return { Claim::Unknown, {} };
    std::string provider = row.text(0, 0).value_or("");
    if (row.text(0, 1) != "waiting")
        return { Claim::AlreadyDecided, std::move(provider) };
    // Compared here rather than in SQL, in time that does not depend on where the texts differ.
    const std::string shown = row.text(0, 2).value_or("");
    // An empty stored nonce means no consent page has been opened, or the row was already claimed.
    // It is refused even when the caller also sends an empty nonce.
    if (shown.empty() || !constantTimeEquals(shown, nonce))
        return { Claim::WrongNonce, std::move(provider) };
    lease.run("UPDATE pending_signins SET phase = 'deciding', nonce = '' WHERE id = $1", { id });
    transaction.commit();
    return { Claim::Claimed, std::move(provider) };
}

// Only a row in deciding takes the outcome. An expired, deleted or unclaimed row is left
// unchanged, and no error is raised.
void PostgresPendingSignIns::finish(const std::string& id, const nlohmann::json& outcome)
{
    m_pool->lease().run("UPDATE pending_signins SET phase = 'finished', outcome = $2 "
                        "WHERE id = $1 AND phase = 'deciding'",
        { id, outcome.dump() });
}

std::optional<nlohmann::json> PostgresPendingSignIns::poll(const std::string& id, TimePoint now)
{
    PgLease lease = m_pool->lease();
    dropExpiredRows(lease, pendingTable, now);
    // Deleting is what hands the outcome out: of two polls on two servers, only one gets a row back.
    const PgRows finished = lease.run("DELETE FROM pending_signins "
                                      "WHERE id = $1 AND expires_at > $2 AND phase = 'finished' RETURNING outcome",
        { id, milliseconds(now) });
    if (finished.count() > 0)
        return nlohmann::json::parse(finished.text(0, 0).value_or("{}"));
    const PgRows live
        = lease.run("SELECT 1 FROM pending_signins WHERE id = $1 AND expires_at > $2", { id, milliseconds(now) });
    if (live.count() == 0)
        return std::nullopt;
    return nlohmann::json { { "status", "waiting" } };
}

} // namespace orvo::server
