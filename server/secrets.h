#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvo::server {

/// Initialises libsodium once; every other function here calls it, so callers need not.
void ensureSodium();

/// Lower-case hex of `byteCount` bytes from the operating system's random source.
std::string randomHex(std::size_t byteCount);

/// `digitCount` decimal digits, uniformly drawn (leading zeros kept).
std::string randomDigits(std::size_t digitCount);

/// Equality whose time depends only on the lengths, for codes and nonces an attacker guesses at.
bool constantTimeEquals(std::string_view left, std::string_view right);

/// Hex BLAKE2b-256 of a token, so the database never holds a usable token.
std::string tokenDigest(std::string_view token);

} // namespace orvo::server
