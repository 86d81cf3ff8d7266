/*
 * Keeps pending provider sign-ins in a mutex-guarded map from random id to entry. Each entry moves
 * from Waiting, to Deciding after a nonce-matched claim, to Finished once finish stores its
 * outcome. start adds entries under a capacity limit. openConsent, claim and poll look entries up
 * through live, which drops an expired entry as it finds it. poll hands a finished outcome out
 * once and then erases the entry.
 */
#include "pending_signins.h"

#include "secrets.h"

namespace orvo::server {

namespace {

constexpr std::size_t idBytes = 32;
constexpr std::size_t nonceBytes = 16;

} // namespace

PendingSignIns::PendingSignIns(Clock::duration lifetime, std::size_t capacity)
    : m_lifetime(lifetime)
    , m_capacity(capacity)
{
}

std::optional<std::string> PendingSignIns::start(std::string provider, Clock::time_point now)
{
    const std::lock_guard lock(m_mutex);
    // Expired entries are swept only when the map is full; if sweeping frees no room, the new
    // sign-in is refused rather than evicting a live one.
    if (m_entries.size() >= m_capacity) {
        std::erase_if(m_entries, [now](const auto& item) { return now >= item.second.expiresAt; });
        if (m_entries.size() >= m_capacity)
            return std::nullopt;
    }
    std::string id = randomHex(idBytes);
    m_entries.insert_or_assign(id, Entry { std::move(provider), now + m_lifetime, Phase::Waiting, {}, {} });
    return id;
}

PendingSignIns::Entry* PendingSignIns::live(const std::string& id, Clock::time_point now)
{
    const auto found = m_entries.find(id);
    if (found == m_entries.end())
        return nullptr;
    // Expiry is inclusive: with a 10-minute lifetime, an entry started at t is gone when asked for
    // at exactly t+10 min.
    if (now >= found->second.expiresAt) {
        m_entries.erase(found);
        return nullptr;
    }
    return &found->second;
}

std::optional<PendingSignIns::ConsentView> PendingSignIns::openConsent(const std::string& id, Clock::time_point now)
{
    const std::lock_guard lock(m_mutex);
    Entry* entry = live(id, now);
    if (!entry)
        return std::nullopt;
    if (entry->phase != Phase::Waiting)
        return ConsentView { entry->provider, false, {} };
    // Each page view replaces the nonce, so only the most recently shown page can claim.
    entry->nonce = randomHex(nonceBytes);
    return ConsentView { entry->provider, true, entry->nonce };
}

PendingSignIns::ClaimResult PendingSignIns::claim(const std::string& id, std::string_view nonce, Clock::time_point now)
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
    entry->nonce.clear();
    return { Claim::Claimed, entry->provider };
}

void PendingSignIns::finish(const std::string& id, nlohmann::json outcome)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(id);
    // Does nothing unless the entry was claimed and not yet finished, so a repeat call, or one for
    // an unclaimed or unknown id, leaves everything as it is.
    if (found == m_entries.end() || found->second.phase != Phase::Deciding)
        return;
    found->second.phase = Phase::Finished;
    found->second.outcome = std::move(outcome);
}

std::optional<nlohmann::json> PendingSignIns::poll(const std::string& id, Clock::time_point now)
{
    const std::lock_guard lock(m_mutex);
    Entry* entry = live(id, now);
    if (!entry)
        return std::nullopt;
    if (entry->phase != Phase::Finished)
        return nlohmann::json { { "status", "waiting" } };
    nlohmann::json outcome = std::move(entry->outcome);
    m_entries.erase(id);
    return outcome;
}

} // namespace orvo::server
