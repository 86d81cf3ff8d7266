/*
 * Builds the KHQR text for one order from data objects made by tlv. The merchant account is nested
 * under 29, the bill, store and purpose under 62, and the creation and expiry times under 99, all
 * inside the top-level payload. The CRC tag is appended last, followed by its checksum. cap and
 * ascii trim free text before it is placed, and amount uses the same rounding as the amounts on
 * screen.
 */
#include "khqr.h"

#include "amounttext.h"
#include "market/marketconfig.h"
#include "platform/clock.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr qsizetype maxValueLength = 99;
constexpr qsizetype maxTextLength = 25;
constexpr qsizetype maxCityLength = 15;
} // namespace

QString Khqr::generate(const Clock &clock, const std::optional<QString> &acquiringBank, const QString &accountId,
    const QString &billNumber, const QString &merchantCity, const QString &purpose, const QString &storeLabel,
    double amountUsd)
{
    // The bank object 02 is added only for a present, non-empty bank, so no bank and an empty one
    // give the same account object.
    QString account = tlv(u"00"_s, accountId);
    if (acquiringBank && !acquiringBank->isEmpty())
        account += tlv(u"02"_s, *acquiringBank);

    QString additional;
    if (!billNumber.isEmpty())
        additional += tlv(u"01"_s, cap(billNumber, maxTextLength));
    // ascii runs before cap, so dropped characters do not count toward the 25; a label of Khmer
    // letters alone becomes empty and its object 03 is left out.
    if (const QString label = cap(ascii(storeLabel), maxTextLength); !label.isEmpty())
        additional += tlv(u"03"_s, label);
    if (const QString reason = cap(ascii(purpose), maxTextLength); !reason.isEmpty())
        additional += tlv(u"08"_s, reason);

    const qint64 createdMs = clock.nowUtc().toMSecsSinceEpoch();
    // Expiry is creation plus lifetimeMs, so a code made at 1000 ms reads 1000 and 901000.
    const QString timestamp
        = tlv(u"00"_s, QString::number(createdMs)) + tlv(u"01"_s, QString::number(createdMs + lifetimeMs));

    QString payload = tlv(u"00"_s, u"01"_s) // payload format indicator
        + tlv(u"01"_s, u"12"_s) // dynamic: one payment
        + tlv(u"29"_s, account)
        + tlv(u"52"_s, u"5812"_s) // merchant category: eating places and restaurants
        + tlv(u"53"_s, QString::number(MarketConfig::currencyNumeric).rightJustified(3, u'0'))
        + tlv(u"54"_s, amount(amountUsd))
        + tlv(u"58"_s, MarketConfig::country)
        + tlv(u"59"_s, MarketConfig::merchantName)
        + tlv(u"60"_s, cap(merchantCity, maxCityLength));
    if (!additional.isEmpty())
        payload += tlv(u"62"_s, additional);
    payload += tlv(u"99"_s, timestamp);
    // The CRC tag and its length "6304" belong to the checksummed text, so the checksum is taken
    // only after they are appended.
    payload += u"6304"_s;
    return payload + crc16(payload);
}

QString Khqr::tlv(const QString &id, const QString &value)
{
    const QString kept = cap(value, maxValueLength);
    // The length is taken after capping, so it never exceeds 99 and always fits two digits:
    // tlv("54", "7.50") gives "54047.50".
    return id + QString::number(kept.size()).rightJustified(2, u'0') + kept;
}

QString Khqr::crc16(const QString &text)
{
    // Over the bytes a scanner reads back; the payload is ASCII, so they are its characters.
    quint16 crc = 0xFFFF;
    for (const char byte : text.toUtf8()) {
        // Each byte enters the high half of the register and is shifted out MSB first against
        // 0x1021.
        crc ^= quint16(quint8(byte)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    // Padding keeps four digits when the high nibbles are zero: 0xA3 gives "00A3".
    return QString::number(crc, 16).toUpper().rightJustified(4, u'0');
}

QString Khqr::cap(const QString &text, qsizetype n)
{
    return text.size() > n ? text.left(n) : text;
}

QString Khqr::ascii(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    // Only printable ASCII, 32 to 126, is kept; control characters and any other script are
    // dropped.
    for (const QChar c : text) {
        if (c.unicode() >= 32 && c.unicode() <= 126)
            kept.append(c);
    }
    qsizetype begin = 0;
    qsizetype end = kept.size();
    while (begin < end && kept.at(begin) == u' ')
        ++begin;
    while (end > begin && kept.at(end - 1) == u' ')
        --end;
    return kept.mid(begin, end - begin);
}

QString Khqr::amount(double amountUsd)
{
    return paymentAmountText(amountUsd);
}
