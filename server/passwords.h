#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvo::server {

struct ArgonCost {
    unsigned long long ops;
    std::size_t memoryBytes;
};

/// @brief Argon2id password hashes in libsodium's self-describing string form.
class PasswordHasher {
public:
    explicit PasswordHasher(ArgonCost cost);

    /// Throws std::runtime_error when the memory for the hash cannot be had.
    std::string hash(std::string_view password) const;

    /// Uses the cost stored in the hash, so old hashes stay valid after the cost changes.
    bool verify(std::string_view storedHash, std::string_view password) const;

    /// True when the hash was made at another cost than the current one.
    bool needsRehash(std::string_view storedHash) const;

    /// Spends the time of one verification for an account that does not exist, so timing does not tell
    /// which e-mail addresses have accounts.
    void verifyAgainstNothing(std::string_view password) const;

private:
    ArgonCost m_cost;
    std::string m_decoyHash;
};

} // namespace orvo::server
