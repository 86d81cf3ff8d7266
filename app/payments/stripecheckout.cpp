/*
 * Builds the hosted card-checkout link from the order and the rail. A publishable key fixed at
 * build time decides whether the link carries the amount or is a test link.
 */
#include "stripecheckout.h"

#include "amounttext.h"
#include "config.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

QString StripeCheckout::publishableKey()
{
    return QString::fromUtf8(ORVO_STRIPE_PK);
}

bool StripeCheckout::hasPublishableKey()
{
    return hasPublishableKey(publishableKey());
}

bool StripeCheckout::hasPublishableKey(const QString &key)
{
    // The key must begin with "pk_"; an empty key never qualifies.
    return key.startsWith(publishableKeyPrefix);
}

QString StripeCheckout::checkoutUrl(const QString &railId, const QString &orderId, double amountUsd)
{
    return checkoutUrl(railId, orderId, amountUsd, publishableKey());
}

QString StripeCheckout::checkoutUrl(const QString &railId, const QString &orderId, double amountUsd,
    const QString &key)
{
    // Both ids are percent-encoded first, so an order "A 1" appears in the link as "A%201".
    const QString order = encodeComponent(orderId);
    const QString rail = encodeComponent(railId);
    const QString base = hostedCheckout + checkoutPath;
    // With a key, the link ends in order_rail_amount; without one, it takes the test prefix and
    // drops the amount.
    if (hasPublishableKey(key))
        return base + u"kivo_"_s + order + u'_' + rail + u'_' + paymentAmountText(amountUsd);
    return base + testLinkPrefix + u"kivo_"_s + order + u'_' + rail;
}

QString StripeCheckout::encodeComponent(const QString &text)
{
    // QUrl keeps the RFC 3986 unreserved set (letters, digits, - . _ ~); the older set also keeps ! * ' ( ).
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}
