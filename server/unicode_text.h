#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace orvo::server {

/// The code point of valid UTF-8 at `position`, which moves past it; nothing (and `position` unmoved) for a
/// malformed, overlong or surrogate sequence.
std::optional<char32_t> nextCodePoint(std::string_view utf8, std::size_t& position);

/// C0 controls, DEL and the C1 controls: characters that move a terminal's cursor or end a line.
bool isControlCharacter(char32_t codePoint);

/// The embeddings, overrides and isolates that reorder the text around them (U+202A–U+202E, U+2066–U+2069).
bool isBidiFormatting(char32_t codePoint);

/// True when the text is valid UTF-8 without control or bidi-formatting characters: text another person reads
/// shows what it holds.
bool isPlainText(std::string_view utf8);

} // namespace orvo::server
