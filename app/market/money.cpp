#include "money.h"

#include "marketconfig.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

double roundHalfAway(double value)
{
    // From 2^52 on every double is whole already, and the snap below would overflow to infinity.
    if (!(std::abs(value) < 0x1p52))
        return value;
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
    // Past 2^53 cents a double holds no cents, and soon more than a qint64 can: write it as the double it is, so a
    // driver price typed with forty digits does not come out as a wrapped-around number.
    if (!(std::abs(usd * 100) < 0x1p53))
        return u"$"_s + QString::number(usd, 'f', 2);
    const qint64 cents = centsOf(usd);
    const qint64 whole = std::llabs(cents) / 100;
    const qint64 part = std::llabs(cents) % 100;
    return u"$"_s + (cents < 0 ? u"-"_s : QString()) + QString::number(whole) + u'.'
        + QString::number(part).rightJustified(2, u'0');
}

QString moneyKhr(double usd)
{
    const double riel = roundHalfAway(usd * MarketConfig::khrPerUsd);
    if (!(std::abs(riel) < 0x1p53))
        return MarketConfig::rielSign + QString::number(riel, 'f', 0);
    return MarketConfig::rielSign + QString::number(qint64(riel));
}

double saleFeeUsd(double saleUsd)
{
    if (!(saleUsd > 0))
        return 0;
    const double saleCents = roundHalfAway(saleUsd * 100);
    const double feeCents = roundHalfAway(saleCents * 5 / 100);
    return feeCents / 100;
}
