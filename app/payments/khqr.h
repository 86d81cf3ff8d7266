#pragma once

#include <QString>

#include <optional>

class Clock;

/// @brief Builds the KHQR text of one order on the device: EMV merchant-presented data objects closed by a
/// CRC-16. Pure functions, except that generate() reads the clock once.
class Khqr
{
public:
    /// The complete payload, CRC included. Validates nothing and never fails: the caller passes a non-empty
    /// account id and an amount above zero.
    static QString generate(const Clock &clock, const std::optional<QString> &acquiringBank, const QString &accountId,
        const QString &billNumber, const QString &merchantCity, const QString &purpose, const QString &storeLabel,
        double amountUsd);

    /// One data object: the id, the value's length in two digits, the value (at most its first 99 characters).
    static QString tlv(const QString &id, const QString &value);

    /// CRC-16/CCITT-FALSE as four upper-case hex digits.
    static QString crc16(const QString &text);

    /// How long a payload stays valid after it was made.
    static constexpr qint64 lifetimeMs = 15 * 60 * 1000;

private:
    static QString cap(const QString &text, qsizetype n);
    static QString ascii(const QString &text);
    static QString amount(double amountUsd);
};
