#pragma once

#include <QString>

/// @brief The card-checkout link of the card processor's hosted checkout. The link is only ever shown as a QR
/// code: nothing here requests, checks or opens it.
class StripeCheckout
{
public:
    static inline const QString hostedCheckout = QStringLiteral("https://checkout.stripe.com");
    static inline const QString checkoutPath = QStringLiteral("/c/pay/");
    static inline const QString publishableKeyPrefix = QStringLiteral("pk_");
    static inline const QString testLinkPrefix = QStringLiteral("cs_test_");

    /// The publishable key fixed at build time (ORVO_STRIPE_PK); empty unless given.
    static QString publishableKey();
    /// True when the build's key is a publishable key.
    static bool hasPublishableKey();
    static bool hasPublishableKey(const QString &key);

    /// The link for the build's key.
    static QString checkoutUrl(const QString &railId, const QString &orderId, double amountUsd);
    /// The link for @p key: with a publishable key it carries the amount; without one it is a test link that
    /// carries none.
    static QString checkoutUrl(const QString &railId, const QString &orderId, double amountUsd, const QString &key);

    /// Percent-encodes a URI component: letters, digits and - _ . ! ~ * ' ( ) stay; every other character
    /// becomes its UTF-8 bytes as %XX with upper-case hex.
    static QString encodeComponent(const QString &text);
};
