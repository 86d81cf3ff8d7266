/*
 * Keeps pending provider sign-ins in memory under random ids, each moving from Waiting through
 * Deciding to Finished. openConsent gives the consent page a fresh nonce, claim matches it and
 * moves the entry to Deciding, finish stores the outcome, and poll returns it once and erases the
 * entry. Every public call holds m_mutex, and the calls that take now first drop some expired
 * entries.
 */
#include "memory_pending_signins.h"

#include "secrets.h"

namespace orvo::server {

MemoryPendingSignIns::MemoryPendingSignIns(PendingSignInRules rules)
    : m_rules(rules)
    , m_entries(rules.capacity, rules.capacityPerBlock)
{
}

std::string MemoryPendingSignIns::start(const std::string& provider, const std::string& block, TimePoint now)
{
    // The id is drawn before the lock is taken, so generating it does not hold up other calls.
    std::string id = randomHex(idBytes);
    const std::lock_guard lock(m_mutex);
    m_entries.dropExpired(now);
    m_entries.put(id, block, now + m_rules.lifetime, Entry { provider, Phase::Waiting, {}, {} });
    return id;
}

MemoryPendingSignIns::Entry* MemoryPendingSignIns::live(const std::string& id, TimePoint now)
{
    m_entries.dropExpired(now);
    return m_entries.find(id, now);
}

std::optional<PendingSignInStore::ConsentView> MemoryPendingSignIns::openConsent(const std::string& id, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    Entry* entry = live(id, now);
    if (!entry)
        return std::nullopt;
    // An entry that is already decided still shows its provider but gets no nonce, so its page
    // cannot claim it.
    if (entry->phase != Phase::Waiting)
        return ConsentView { entry->provider, false, {} };
    // Each opening replaces the nonce, so only the page opened last can claim the entry.
    entry->nonce = randomHex(nonceBytes);
    return ConsentView { entry->provider, true, entry->nonce };
}

PendingSignInStore::ClaimResult MemoryPendingSignIns::claim(
    const std::string& id, std::string_view nonce, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    Entry* entry = live(id, now);
    if (!entry)
        return { Claim::Unknown, {} };
    if (entry->phase != Phase::Waiting)
        return { Claim::AlreadyDecided, entry->provider };
    // No page shown yet means no nonce to match: an empty one must not pass.
    if (entry->nonce.empty() || !constantTimeEquals(entry->nonce, nonce))
        return { Claim::WrongNonce, entry->provider };
    entry->phase = Phase::Deciding;
    // Clearing the nonce makes it single use.
    entry->nonce.clear();
    return { Claim::Claimed, entry->provider };
}

void MemoryPendingSignIns::finish(const std::string& id, const nlohmann::json& outcome)
{
    const std::lock_guard lock(m_mutex);
    // An entry that expired while it was decided keeps its place until the client's next poll finds it gone.
    Entry* entry = m_entries.find(id, TimePoint::min());
    // Only a Deciding entry takes an outcome, so a repeated finish leaves the first outcome in
    // place.
    if (!entry || entry->phase != Phase::Deciding)
        return;
    entry->phase = Phase::Finished;
    entry->outcome = outcome;
}

std::optional<nlohmann::json> MemoryPendingSignIns::poll(const std::string& id, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    Entry* entry = live(id, now);
    if (!entry)
        return std::nullopt;
    if (entry->phase != Phase::Finished)
        return nlohmann::json { { "status", "waiting" } };
    // The outcome is handed out only once: the entry is erased, so a later poll for this id finds
    // nothing.
    nlohmann::json outcome = std::move(entry->outcome);
    m_entries.erase(id);
    return outcome;
}

} // namespace orvo::server
