/*
 * Reads one field from an application/x-www-form-urlencoded body by walking its &-separated pairs
 * and decoding both the name and the value.
 */
#include "form_fields.h"

namespace orvo::server {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 marks a character that is not a hex digit, which makes decoded keep the "%" as it is.
    return -1;
}

std::string decoded(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char c = text[index];
        if (c == '+') {
            result += ' ';
        } else if (c == '%' && index + 2 < text.size() && hexValue(text[index + 1]) >= 0
            && hexValue(text[index + 2]) >= 0) {
            // Two hex digits give one byte: "%2B" is 2 * 16 + 11 = 43, the byte "+".
            result += static_cast<char>(hexValue(text[index + 1]) * 16 + hexValue(text[index + 2]));
            index += 2;
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace

std::string formField(std::string_view body, std::string_view name)
{
    while (!body.empty()) {
        const std::size_t end = body.find('&');
        const std::string_view pair = body.substr(0, end);
        const std::size_t equals = pair.find('=');
        // Names are compared after decoding, and the first pair whose name matches wins.
        if (decoded(pair.substr(0, equals)) == name)
            return equals == std::string_view::npos ? std::string() : decoded(pair.substr(equals + 1));
        if (end == std::string_view::npos)
            break;
        body.remove_prefix(end + 1);
    }
    return {};
}

} // namespace orvo::server
