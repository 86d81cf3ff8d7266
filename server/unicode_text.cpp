/*
 * Decodes UTF-8 one code point at a time and rejects text whose characters would not show what
 * they hold. nextCodePoint moves position only on success, and isPlainText stops at the first
 * failure, so a bad byte never stalls its loop.
 */
#include "unicode_text.h"

namespace orvo::server {

std::optional<char32_t> nextCodePoint(std::string_view utf8, std::size_t& position)
{
    if (position >= utf8.size())
        return std::nullopt;
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(utf8[index]); };
    const unsigned char lead = byte(position);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++position;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (position + length > utf8.size())
        return std::nullopt;
    for (std::size_t index = 1; index < length; ++index) {
        const unsigned char continuation = byte(position + index);
        if ((continuation & 0xC0) != 0x80)
            return std::nullopt;
        // Each continuation byte adds six bits. For example, C3 A9 gives (0x03 << 6) | 0x29 =
        // 0xE9, which is é.
        value = (value << 6) | (continuation & 0x3F);
    }
    // C0 80 would decode to 0, below smallest 0x80, so this overlong form is refused. Values above
    // 0x10FFFF and the UTF-16 surrogate range are not characters.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    position += length;
    return value;
}

// Tab, line feed and carriage return fall below 0x20, so isPlainText refuses them too.
bool isControlCharacter(char32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F); }

bool isBidiFormatting(char32_t codePoint)
{
    return (codePoint >= 0x202A && codePoint <= 0x202E) || (codePoint >= 0x2066 && codePoint <= 0x2069);
}

bool isPlainText(std::string_view utf8)
{
    for (std::size_t position = 0; position < utf8.size();) {
        const auto codePoint = nextCodePoint(utf8, position);
        if (!codePoint || isControlCharacter(*codePoint) || isBidiFormatting(*codePoint))
            return false;
    }
    return true;
}

} // namespace orvo::server
