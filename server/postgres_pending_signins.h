#pragma once

#include "pending_signin_store.h"

#include <memory>

namespace orvo::server {

class PostgresPool;

/// @brief Pending provider sign-ins in PostgreSQL: one server may start a sign-in, another show its consent page,
/// and a third hand the outcome to the polling client.
class PostgresPendingSignIns final : public PendingSignInStore {
public:
    PostgresPendingSignIns(std::shared_ptr<PostgresPool> pool, PendingSignInRules rules);

    std::string start(const std::string& provider, const std::string& block, TimePoint now) override;
    std::optional<ConsentView> openConsent(const std::string& id, TimePoint now) override;
    ClaimResult claim(const std::string& id, std::string_view nonce, TimePoint now) override;
    void finish(const std::string& id, const nlohmann::json& outcome) override;
    std::optional<nlohmann::json> poll(const std::string& id, TimePoint now) override;

private:
    std::shared_ptr<PostgresPool> m_pool;
    PendingSignInRules m_rules;
};

} // namespace orvo::server
