#include "validation.h"

#include <algorithm>

namespace orvo::server {

namespace {

constexpr std::size_t maximumEmailLength = 254;
constexpr std::size_t maximumNameLength = 100;

bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isNonAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// The printable characters an unquoted local part may hold; bytes above ASCII admit internationalised addresses.
bool isLocalPartCharacter(char c)
{
    static constexpr std::string_view symbols = "!#$%&'*+-/=?^_`{|}~.";
    return isAsciiLetter(c) || isAsciiDigit(c) || isNonAscii(c) || symbols.find(c) != std::string_view::npos;
}

bool isDomainLabel(std::string_view label)
{
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
        return false;
    return std::ranges::all_of(
        label, [](char c) { return isAsciiLetter(c) || isAsciiDigit(c) || isNonAscii(c) || c == '-'; });
}

bool looksLikeEmail(std::string_view address)
{
    const auto at = address.find('@');
    if (at == std::string_view::npos || address.find('@', at + 1) != std::string_view::npos)
        return false;
    const std::string_view local = address.substr(0, at);
    const std::string_view domain = address.substr(at + 1);
    if (local.empty() || local.size() > 64 || !std::ranges::all_of(local, isLocalPartCharacter))
        return false;
    if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos)
        return false;

    const auto lastDot = domain.rfind('.');
    if (lastDot == std::string_view::npos)
        return false;
    for (std::size_t start = 0; start <= domain.size();) {
        const auto end = std::min(domain.find('.', start), domain.size());
        if (!isDomainLabel(domain.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    const std::string_view topLevel = domain.substr(lastDot + 1);
    return topLevel.size() >= 2 && !std::ranges::all_of(topLevel, isAsciiDigit);
}

} // namespace

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isAsciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::size_t codePointCount(std::string_view utf8)
{
    // Continuation bytes look like 10xxxxxx; every other byte starts a code point.
    return static_cast<std::size_t>(
        std::ranges::count_if(utf8, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::optional<std::string> emailAccountKey(std::string_view typed)
{
    const std::string_view address = trimmed(typed);
    if (address.size() > maximumEmailLength || !looksLikeEmail(address))
        return std::nullopt;
    std::string key(address);
    std::ranges::transform(key, key.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return key;
}

bool passwordLongEnough(std::string_view password) { return codePointCount(password) >= minimumPasswordLength; }

std::string phoneDigits(std::string_view typed)
{
    std::string digits;
    std::ranges::copy_if(typed, std::back_inserter(digits), isAsciiDigit);
    return digits;
}

bool phoneDigitsValid(std::string_view digits) { return digits.size() >= 8 && digits.size() <= 15; }

std::optional<std::string> displayNameForRegistration(std::string_view name, std::string_view email)
{
    std::string_view chosen = trimmed(name);
    if (chosen.empty()) {
        const std::string_view address = trimmed(email);
        chosen = address.substr(0, address.find('@'));
    }
    if (codePointCount(chosen) > maximumNameLength)
        return std::nullopt;
    return std::string(chosen);
}

} // namespace orvo::server
