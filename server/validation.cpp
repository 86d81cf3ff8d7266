/*
 * Turns what a user typed into account keys and checks names, passwords and phone numbers before
 * they are stored. An e-mail address is trimmed, checked as plain text, checked for its shape and
 * then case-folded, and the folded key is checked again. Address lengths count bytes, while name
 * and password lengths count code points.
 */
#include "validation.h"

#include "unicode_text.h"

#include <algorithm>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <vector>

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
    // A label is 1 to 63 bytes long and may not start or end with a hyphen. Bytes above ASCII pass
    // unchecked.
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
    // The test <= lets the label after the last dot be checked. For "mail.example.kh" the labels
    // are mail (0 to 4), example (5 to 12) and kh (13 to 15), and then start becomes 16 and the
    // loop ends. A trailing dot leaves an empty last label, which isDomainLabel refuses.
    for (std::size_t start = 0; start <= domain.size();) {
        const auto end = std::min(domain.find('.', start), domain.size());
        if (!isDomainLabel(domain.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    const std::string_view topLevel = domain.substr(lastDot + 1);
    return topLevel.size() >= 2 && !std::ranges::all_of(topLevel, isAsciiDigit);
}

// The compatibility case fold of the whole address: "ÉLÈVE@ÉCOLE.KH", "élève@école.kh" and the same letters
// typed as a base letter and a combining accent all give one key. Nothing when ICU cannot fold the text.
std::optional<std::string> caseFolded(std::string_view utf8)
{
    // Pure ASCII skips ICU; only the letters A to Z are lowered.
    if (std::ranges::none_of(utf8, isNonAscii)) {
        std::string folded(utf8);
        std::ranges::transform(folded, folded.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
        return folded;
    }
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* fold = unorm2_getNFKCCasefoldInstance(&status);
    // UTF-16 never needs more units than UTF-8 has bytes, so size() + 1 is always room enough.
    std::vector<UChar> wide(utf8.size() + 1);
    int32_t wideLength = 0;
    // ICU calls do nothing once status holds a failure, so the single U_FAILURE test at the end
    // covers every step.
    u_strFromUTF8(wide.data(), int32_t(wide.size()), &wideLength, utf8.data(), int32_t(utf8.size()), &status);
    // Folding lengthens some text ("ß" becomes "ss", one ligature eighteen letters): ask again with the room it needs.
    std::vector<UChar> foldedWide(std::size_t(wideLength) * 2 + 16);
    int32_t foldedLength
        = unorm2_normalize(fold, wide.data(), wideLength, foldedWide.data(), int32_t(foldedWide.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        // On U_BUFFER_OVERFLOW_ERROR, ICU still returns the length it needs, so the second call
        // gets exactly that much room.
        foldedWide.resize(std::size_t(foldedLength));
        foldedLength
            = unorm2_normalize(fold, wide.data(), wideLength, foldedWide.data(), int32_t(foldedWide.size()), &status);
    }
    // Three bytes per UTF-16 unit is enough: a BMP unit needs at most three, and a surrogate
    // pair's four bytes fit within six.
    std::string folded(std::size_t(foldedLength) * 3, '\0');
    int32_t foldedBytes = 0;
    u_strToUTF8(folded.data(), int32_t(folded.size()), &foldedBytes, foldedWide.data(), foldedLength, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    folded.resize(std::size_t(foldedBytes));
    return folded;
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

// "élève" is 7 bytes, 2 of them continuation bytes, so the count is 5. Malformed text is still
// counted, one for each byte that is not a continuation byte.
std::size_t codePointCount(std::string_view utf8)
{
    // Continuation bytes look like 10xxxxxx; every other byte starts a code point.
    return static_cast<std::size_t>(
        std::ranges::count_if(utf8, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::optional<std::string> emailAccountKey(std::string_view typed)
{
    const std::string_view address = trimmed(typed);
    if (address.size() > maximumEmailLength || !isPlainText(address) || !looksLikeEmail(address))
        return std::nullopt;
    auto key = caseFolded(address);
    // Folding maps look-alikes such as the full-width "＠" to their plain forms; the key must still be one address.
    if (!key || key->size() > maximumEmailLength || !looksLikeEmail(*key))
        return std::nullopt;
    return key;
}

bool passwordLongEnough(std::string_view password) { return codePointCount(password) >= minimumPasswordLength; }

std::string phoneDigits(std::string_view typed)
{
    std::string digits;
    // Only '0' to '9' are kept: "+855 12-345-678" gives "85512345678", eleven digits.
    std::ranges::copy_if(typed, std::back_inserter(digits), isAsciiDigit);
    return digits;
}

bool phoneDigitsValid(std::string_view digits) { return digits.size() >= 8 && digits.size() <= 15; }

std::optional<std::string> displayNameForRegistration(std::string_view name, std::string_view email)
{
    std::string_view chosen = trimmed(name);
    if (chosen.empty()) {
        const std::string_view address = trimmed(email);
        // Without an '@', find returns npos and the whole trimmed address becomes the name. The
        // limit counts code points, so 100 accented letters pass although they take 200 bytes.
        chosen = address.substr(0, address.find('@'));
    }
    if (codePointCount(chosen) > maximumNameLength)
        return std::nullopt;
    return std::string(chosen);
}

bool displayNameAllowed(std::string_view name) { return isPlainText(name); }

bool phoneTextAllowed(std::string_view typed) { return isPlainText(typed); }

} // namespace orvo::server
