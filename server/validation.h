#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvo::server {

/// Without ASCII white space at both ends.
std::string_view trimmed(std::string_view text);

/// Number of code points of valid UTF-8 text (what a person counts as characters, near enough).
std::size_t codePointCount(std::string_view utf8);

/// The key that makes an account unique: the trimmed address case-folded in Unicode's compatibility form
/// (NFKC_Casefold), or nothing when the text does not look like local@domain.tld or holds control or
/// bidi-formatting characters.
std::optional<std::string> emailAccountKey(std::string_view typed);

constexpr std::size_t minimumPasswordLength = 8;
bool passwordLongEnough(std::string_view password);

/// The ASCII digits of a number as typed; blanks, dashes, "+" and other scripts' digits are dropped.
std::string phoneDigits(std::string_view typed);

/// The digits identify the account; 8 to 15 of them (the international maximum) count as a number.
bool phoneDigitsValid(std::string_view digits);

/// The name given at registration, trimmed, or the local part of the e-mail when blank; nothing when too long.
std::optional<std::string> displayNameForRegistration(std::string_view name, std::string_view email);

/// A name others will read must show what it holds: no control characters and nothing that reorders the text.
bool displayNameAllowed(std::string_view name);

/// The phone number as typed becomes the account's handle and name, so it obeys the same rule.
bool phoneTextAllowed(std::string_view typed);

} // namespace orvo::server
