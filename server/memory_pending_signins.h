#pragma once

#include "expiring_entries.h"
#include "pending_signin_store.h"

#include <mutex>

namespace orvo::server {

/// @brief Pending provider sign-ins in this process's memory.
class MemoryPendingSignIns final : public PendingSignInStore {
public:
    explicit MemoryPendingSignIns(PendingSignInRules rules);

    std::string start(const std::string& provider, const std::string& block, TimePoint now) override;
    std::optional<ConsentView> openConsent(const std::string& id, TimePoint now) override;
    ClaimResult claim(const std::string& id, std::string_view nonce, TimePoint now) override;
    void finish(const std::string& id, const nlohmann::json& outcome) override;
    std::optional<nlohmann::json> poll(const std::string& id, TimePoint now) override;

private:
    enum class Phase { Waiting, Deciding, Finished };
    struct Entry {
        std::string provider;
        Phase phase = Phase::Waiting;
        std::string nonce;
        nlohmann::json outcome;
    };

    /// The entry of a live id, after dropping a few expired entries.
    Entry* live(const std::string& id, TimePoint now);

    PendingSignInRules m_rules;
    std::mutex m_mutex;
    ExpiringEntries<Entry> m_entries;
};

} // namespace orvo::server
