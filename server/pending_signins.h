#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orvo::server {

/// @brief Provider sign-ins between their start and the client's poll that collects the outcome.
///
/// An id is 256 random bits, so knowing it is what entitles one to approve (with the consent page's nonce) and to
/// collect the session. Each lives a limited time, and its outcome is handed out once. Thread-safe.
class PendingSignIns {
public:
    using Clock = std::chrono::steady_clock;

    PendingSignIns(Clock::duration lifetime, std::size_t capacity);

    /// The new id, or nothing when too many sign-ins are pending.
    std::optional<std::string> start(std::string provider, Clock::time_point now);

    struct ConsentView {
        std::string provider;
        bool waiting = false; // false once approved or denied
        std::string nonce; // fresh for each page shown; empty unless waiting
    };
    /// What the consent page of a live id shows; a fresh nonce replaces the previous page's.
    std::optional<ConsentView> openConsent(const std::string& id, Clock::time_point now);

    enum class Claim { Claimed, Unknown, WrongNonce, AlreadyDecided };
    struct ClaimResult {
        Claim outcome;
        std::string provider;
    };
    /// Takes the decision for a live, waiting id whose page nonce matches; a second claim finds it decided.
    ClaimResult claim(const std::string& id, std::string_view nonce, Clock::time_point now);

    /// The outcome of a claimed id: {"status":"ready",...} or {"status":"error",...}.
    void finish(const std::string& id, nlohmann::json outcome);

    /// {"status":"waiting"} or the outcome (which is then forgotten); nothing for unknown or expired ids.
    std::optional<nlohmann::json> poll(const std::string& id, Clock::time_point now);

private:
    enum class Phase { Waiting, Deciding, Finished };
    struct Entry {
        std::string provider;
        Clock::time_point expiresAt;
        Phase phase = Phase::Waiting;
        std::string nonce;
        nlohmann::json outcome;
    };

    /// The entry of a live id; an expired one is dropped on the way.
    Entry* live(const std::string& id, Clock::time_point now);

    Clock::duration m_lifetime;
    std::size_t m_capacity;
    std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
};

} // namespace orvo::server
