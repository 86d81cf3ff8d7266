/*
 * Escapes text for logs and writes finished lines to standard error. escapedForLog walks the text
 * one UTF-8 code point at a time, copies ordinary characters unchanged, and turns undecodable
 * bytes, controls, bidi formatting and backslashes into escapes built by hexEscape.
 */
#include "log_line.h"

#include "unicode_text.h"

#include <cstdio>

namespace orvo::server {

namespace {

std::string hexEscape(unsigned int value, std::string_view prefix, std::string_view suffix, int digits)
{
    char text[16] = {};
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return std::string(prefix) + text + std::string(suffix);
}

} // namespace

std::string escapedForLog(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t start = position;
        const auto codePoint = nextCodePoint(text, position);
        if (!codePoint) {
            // Only the byte at position is escaped and skipped, so decoding starts again at the
            // next byte.
            escaped += hexEscape(static_cast<unsigned char>(text[position]), "\\x", "", 2);
            ++position;
        } else if (*codePoint == '\\') {
            escaped += "\\\\";
        } else if (isControlCharacter(*codePoint)) {
            escaped += hexEscape(*codePoint, "\\x", "", 2);
        } else if (isBidiFormatting(*codePoint)) {
            escaped += hexEscape(*codePoint, "\\u{", "}", 4);
        } else {
            // Copies the original bytes from start to the advanced position instead of re-encoding
            // the code point.
            escaped.append(text.substr(start, position - start));
        }
    }
    return escaped;
}

void writeLogLine(std::string_view line)
{
    const std::string whole = std::string(line) + '\n';
    std::fwrite(whole.data(), 1, whole.size(), stderr);
}

} // namespace orvo::server
