#pragma once

#include "server_clock.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace orvo::server {

struct PendingSignInRules {
    Clock::duration lifetime;
    std::size_t capacity; // sign-ins pending at once; beyond it the oldest goes
    std::size_t capacityPerBlock; // sign-ins one address block started
};

/// @brief Provider sign-ins between their start and the client's poll that collects the outcome.
///
/// An id is 256 random bits, so knowing it is what entitles one to approve (with the consent page's nonce) and to
/// collect the session. Each lives a limited time, and its outcome is handed out once. Implementations are
/// thread-safe.
class PendingSignInStore {
public:
    virtual ~PendingSignInStore() = default;

    /// The new id; `block` is the address block that started it.
    virtual std::string start(const std::string& provider, const std::string& block, TimePoint now) = 0;

    struct ConsentView {
        std::string provider;
        bool waiting = false; // false once approved or denied
        std::string nonce; // fresh for each page shown; empty unless waiting
    };
    /// What the consent page of a live id shows; a fresh nonce replaces the previous page's.
    virtual std::optional<ConsentView> openConsent(const std::string& id, TimePoint now) = 0;

    enum class Claim { Claimed, Unknown, WrongNonce, AlreadyDecided };
    struct ClaimResult {
        Claim outcome;
        std::string provider;
    };
    /// Takes the decision for a live, waiting id whose page nonce matches; a second claim finds it decided.
    virtual ClaimResult claim(const std::string& id, std::string_view nonce, TimePoint now) = 0;

    /// The outcome of a claimed id: {"status":"ready",...} or {"status":"error",...}.
    virtual void finish(const std::string& id, const nlohmann::json& outcome) = 0;

    /// {"status":"waiting"} or the outcome (which is then forgotten); nothing for unknown or expired ids.
    virtual std::optional<nlohmann::json> poll(const std::string& id, TimePoint now) = 0;

protected:
    static constexpr std::size_t idBytes = 32;
    static constexpr std::size_t nonceBytes = 16;
};

} // namespace orvo::server
