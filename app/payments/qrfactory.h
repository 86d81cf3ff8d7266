#pragma once

#include "core/codedexception.h"

#include "core/records.h"
#include "market/marketconfig.h"

#include <QByteArray>
#include <QString>

#include <exception>

class Clock;

/// @brief Why an order cannot be paid: a short error code ("invalid_amount").
class QrException : public CodedException
{
public:
    using CodedException::CodedException;
};

/// @brief Turns one order on one rail into the text its QR code carries: a card-checkout link, a KHQR
/// payload, the generic "KIVO|" text or the "CASH|" text.
class QrFactory
{
public:
    /// Throws QrException("invalid_amount") when @p amountUsd is no payable amount (isPayableAmount).
    static PayPayload build(const Clock &clock, const QString &merchantCity, const QString &note,
        const QString &orderId, const PaymentRail &rail, const QString &storeLabel, double amountUsd);

    /// A finite amount of at least one cent once rounded, and below $10,000,000,000.00.
    static bool isPayableAmount(double amountUsd);
    /// The first amount no payment code carries, in cents.
    static constexpr double maxCents = 1e12;

    /// The account of a bank rail that has none of its own: the aba rail's.
    static QString defaultAccountId();
};
