/*
 * Wraps libsodium's Argon2id string API: hash makes a self-describing hash at the configured cost,
 * while verify and needsRehash read the cost recorded in a stored hash, and verifyAgainstNothing
 * checks a password against a decoy hash made once in the constructor.
 */
#include "passwords.h"

#include "secrets.h"

#include <sodium.h>
#include <stdexcept>

namespace orvo::server {

PasswordHasher::PasswordHasher(ArgonCost cost)
    : m_cost(cost)
{
    ensureSodium();
    // The decoy is a random password hashed at the current cost, so a decoy check takes as long as
    // checking a freshly made account's hash.
    m_decoyHash = hash(randomHex(16));
}

std::string PasswordHasher::hash(std::string_view password) const
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), m_cost.ops, m_cost.memoryBytes) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return out;
}

bool PasswordHasher::verify(std::string_view storedHash, std::string_view password) const
{
    // libsodium wants a terminated string for the hash.
    const std::string hashText(storedHash);
    return crypto_pwhash_str_verify(hashText.c_str(), password.data(), password.size()) == 0;
}

bool PasswordHasher::needsRehash(std::string_view storedHash) const
{
    const std::string hashText(storedHash);
    // libsodium returns 0 when the cost matches, 1 when it differs and -1 for a string it cannot
    // parse, so a malformed hash also reports true.
    return crypto_pwhash_str_needs_rehash(hashText.c_str(), m_cost.ops, m_cost.memoryBytes) != 0;
}

void PasswordHasher::verifyAgainstNothing(std::string_view password) const
{
    static_cast<void>(verify(m_decoyHash, password));
}

} // namespace orvo::server
