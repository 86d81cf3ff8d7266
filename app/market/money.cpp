#include "money.h"

#include "marketconfig.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

double roundHalfAway(double value)
{
    // Snap to a millionth first so that a product like 1.005 × 100 lands on the half it stands for; amounts
    // stay far below 2^53 millionths, so the snap itself is exact.
    const double snapped = std::round(value * 1e6) / 1e6;
    return std::round(snapped);
}

qint64 centsOf(double usd)
{
    return qint64(roundHalfAway(usd * 100));
}

QString moneyUsd(double usd)
{
    const qint64 cents = centsOf(usd);
    const qint64 whole = std::llabs(cents) / 100;
    const qint64 part = std::llabs(cents) % 100;
    return u"$"_s + (cents < 0 ? u"-"_s : QString()) + QString::number(whole) + u'.'
        + QString::number(part).rightJustified(2, u'0');
}

QString moneyKhr(double usd)
{
    return MarketConfig::rielSign + QString::number(qint64(roundHalfAway(usd * MarketConfig::khrPerUsd)));
}

double saleFeeUsd(double saleUsd)
{
    if (!(saleUsd > 0))
        return 0;
    const double saleCents = double(centsOf(saleUsd));
    const double feeCents = roundHalfAway(saleCents * 5 / 100);
    return feeCents / 100;
}
