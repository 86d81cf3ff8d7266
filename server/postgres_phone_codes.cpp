/*
 * Stores one code per phone key along with its count of wrong guesses. issue replaces any earlier
 * code for the number in a single transaction that also trims expired rows and keeps the per-block
 * and total limits. redeem locks the row, compares the guess, and then either counts a wrong guess
 * or deletes the row.
 */
#include "postgres_phone_codes.h"

#include "postgres_expiring_rows.h"
#include "postgres_pool.h"
#include "secrets.h"

namespace orvo::server {

namespace {

constexpr PgExpiringTable codesTable { "phone_codes", "phone_key", "issued", "phone_code_issues" };

} // namespace

PostgresPhoneCodes::PostgresPhoneCodes(std::shared_ptr<PostgresPool> pool, PhoneCodeRules rules)
    : m_pool(std::move(pool))
    , m_rules(rules)
{
}

std::string PostgresPhoneCodes::issue(const std::string& phoneKey, const std::string& block, TimePoint now)
{
    std::string code = randomDigits(codeLength);
    PgLease lease = m_pool->lease();
    PgTransaction transaction(lease);
    dropExpiredRows(lease, codesTable, now);
    // A number asking again gives up its earlier code, and its place in the old block.
    lease.run("DELETE FROM phone_codes WHERE phone_key = $1", { phoneKey });
    const long long issued = makeRoomInBlock(lease, codesTable, block, m_rules.capacityPerBlock);
    lease.run("INSERT INTO phone_codes (phone_key, code, wrong_guesses, address_block, issued, expires_at) "
              "VALUES ($1, $2, 0, $3, $4, $5) "
              "ON CONFLICT (phone_key) DO UPDATE SET code = EXCLUDED.code, wrong_guesses = 0, "
              "address_block = EXCLUDED.address_block, issued = EXCLUDED.issued, expires_at = EXCLUDED.expires_at",
        { phoneKey, code, block, std::to_string(issued), std::to_string(unixMilliseconds(now + m_rules.lifetime)) });
    evictBeyondCapacity(lease, codesTable, issued, m_rules.capacity);
    transaction.commit();
    return code;
}

bool PostgresPhoneCodes::redeem(const std::string& phoneKey, std::string_view code, TimePoint now)
{
    PgLease lease = m_pool->lease();
    PgTransaction transaction(lease);
    dropExpiredRows(lease, codesTable, now);
    // The row stays locked until the guess is counted, so parallel guesses on several servers count one by one.
    const PgRows row
        = lease.run("SELECT code, wrong_guesses FROM phone_codes WHERE phone_key = $1 AND expires_at > $2 FOR UPDATE",
            { phoneKey, std::to_string(unixMilliseconds(now)) });
    // Committing keeps the expired rows already deleted above.
    if (row.count() == 0) {
        transaction.commit();
        return false;
    }
    const bool right = constantTimeEquals(row.text(0, 0).value_or(""), code);
    // With allowedGuesses 3, the first wrong guess moves the count from 0 to 1 and the second from
    // 1 to 2. The third deletes the row because 2 + 1 reaches 3. A right guess also deletes the
    // row, so a code redeems only once.
    if (right || row.integer(0, 1) + 1 >= m_rules.allowedGuesses)
        lease.run("DELETE FROM phone_codes WHERE phone_key = $1", { phoneKey });
    else
        lease.run("UPDATE phone_codes SET wrong_guesses = wrong_guesses + 1 WHERE phone_key = $1", { phoneKey });
    transaction.commit();
    // The answer does not say whether the code was missing, expired, wrong or used up.
    return right;
}

} // namespace orvo::server
