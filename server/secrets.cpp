/*
 * Wraps libsodium for random ids and codes, comparison and token digests, with each entry point
 * calling ensureSodium before any other libsodium call.
 */
#include "secrets.h"

#include <mutex>
#include <sodium.h>
#include <stdexcept>
#include <vector>

namespace orvo::server {

void ensureSodium()
{
    static std::once_flag once;
    // If sodium_init fails, the exception leaves call_once without setting the flag, so a later
    // call tries again.
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium could not be initialised");
    });
}

namespace {

std::string toHex(const unsigned char* bytes, std::size_t size)
{
    // The extra byte holds the terminating NUL that sodium_bin2hex writes, and pop_back drops it:
    // 32 bytes use 65 chars and end as 64 hex digits.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

} // namespace

std::string randomHex(std::size_t byteCount)
{
    ensureSodium();
    std::vector<unsigned char> bytes(byteCount);
    randombytes_buf(bytes.data(), bytes.size());
    return toHex(bytes.data(), bytes.size());
}

std::string randomDigits(std::size_t digitCount)
{
    ensureSodium();
    std::string digits;
    digits.reserve(digitCount);
    for (std::size_t index = 0; index < digitCount; ++index)
        digits.push_back(static_cast<char>('0' + randombytes_uniform(10)));
    return digits;
}

bool constantTimeEquals(std::string_view left, std::string_view right)
{
    ensureSodium();
    if (left.size() != right.size())
        return false;
    // Two empty strings compare equal without calling sodium_memcmp.
    return left.empty() || sodium_memcmp(left.data(), right.data(), left.size()) == 0;
}

std::string tokenDigest(std::string_view token)
{
    ensureSodium();
    // crypto_generichash_BYTES is 32, so the digest comes back as 64 hex characters.
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(
        digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr, 0);
    return toHex(digest, sizeof digest);
}

} // namespace orvo::server
