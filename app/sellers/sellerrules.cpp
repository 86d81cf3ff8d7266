#include "rides/cambodiarules.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Only 0–9 count: Khmer digits (០–៩) and other scripts' digits are no digits of an ID or a phone number here.
qsizetype asciiDigits(const QString &text)
{
    qsizetype count = 0;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            ++count;
    }
    return count;
}
} // namespace

std::optional<QString> CambodiaRules::checkSeller(
    const QString &idNumber, const QString &sellerName, const QString &sellerPhone)
{
    if (sellerName.trimmed().isEmpty() || asciiDigits(sellerPhone) < 8 || asciiDigits(idNumber) < 6)
        return u"seller_kyc"_s;
    return std::nullopt;
}

std::optional<QString> CambodiaRules::checkItemText(const QString &text)
{
    if (containsKhmer(text))
        return std::nullopt;
    return u"item_khmer"_s;
}

bool CambodiaRules::containsKhmer(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x1780 && c.unicode() <= 0x17FF)
            return true;
    }
    return false;
}
