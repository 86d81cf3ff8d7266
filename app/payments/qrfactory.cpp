/*
 * Builds the text of one order's payment code for the chosen rail, after checking that the amount
 * can be paid. The account rules and the amount limits live here.
 */
#include "qrfactory.h"

#include "amounttext.h"
#include "khqr.h"
#include "stripecheckout.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

PayPayload QrFactory::build(const Clock &clock, const QString &merchantCity, const QString &note,
    const QString &orderId, const PaymentRail &rail, const QString &storeLabel, double amountUsd)
{
    // Checking before the switch means every rail, cash included, rejects an unpayable amount.
    if (!isPayableAmount(amountUsd))
        throw QrException(u"invalid_amount"_s);

    switch (rail.kind()) {
    case RailKind::stripe:
        return PayPayload(StripeCheckout::checkoutUrl(rail.id(), orderId, amountUsd));
    case RailKind::khqr:
        // A khqr rail without an account of its own falls back to the aba rail's account.
        return PayPayload(Khqr::generate(clock, rail.bankName(), rail.khqrAccount().value_or(defaultAccountId()),
            orderId, merchantCity, note, storeLabel, amountUsd));
    case RailKind::generic:
        return PayPayload(u"KIVO|"_s + MarketConfig::country + u'|' + orderId + u"|USD"_s
            + paymentAmountText(amountUsd) + u'|' + note);
    case RailKind::cash:
        return PayPayload(u"CASH|"_s + MarketConfig::country + u'|' + orderId + u"|USD"_s
            + paymentAmountText(amountUsd));
    }
    // Reached only when the rail kind is outside the listed enum values.
    throw QrException(u"failed"_s);
}

bool QrFactory::isPayableAmount(double amountUsd)
{
    if (!std::isfinite(amountUsd))
        return false;
    // Codes carry whole cents: an amount that rounds to none asks for nothing, and a KHQR amount holds at most 13
    // characters, 9999999999.99, which banks refuse to exceed.
    const double cents = roundHalfAway(amountUsd * 100);
    return cents >= 1 && cents < maxCents;
}

QString QrFactory::defaultAccountId()
{
    // When the aba rail has no account, the result is an empty string.
    return MarketConfig::railById(u"aba"_s).khqrAccount().value_or(QString());
}
