/*
 * Formats the food screens' texts in Khmer or English from plain values. The free functions do the
 * work, and FoodText exposes the same results to QML as static invokables. Money goes through
 * moneyUsd, moneyKhr and saleFeeUsd.
 */
#include "foodtext.h"

#include "market/money.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

QString initialOf(const QString &name)
{
    if (name.isEmpty())
        return u"?"_s;
    // A name starting with a character outside the Basic Multilingual Plane takes two UTF-16
    // units; left(1) would return half of it.
    const bool pair = name.size() >= 2 && name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate();
    return name.left(pair ? 2 : 1);
}

QString kitchenLine(const Kitchen &kitchen, bool km)
{
    // Each part is chosen by km separately, so the Khmer and English lines share the same order
    // and separators.
    return (km ? kitchen.areaKm() : kitchen.areaEn()) + u" · "_s + QString::number(kitchen.minutes())
        + (km ? u" នាទី"_s : u" min"_s) + u" · "_s + (km ? u"ដឹក "_s : u"Delivery "_s) + moneyUsd(kitchen.deliveryUsd());
}

QString ratingText(double rating)
{
    return QString::number(rating, 'f', 1);
}

QString radiusText(double radiusKm, bool km)
{
    // The same 101 threshold at which KivoState::covers stops measuring distance.
    if (radiusKm >= 101)
        return km ? u"ទូទាំងកម្ពុជា"_s : u"All of Cambodia"_s;
    // roundHalfAway gives the value, and qint64 drops any fraction so the number prints without
    // decimals.
    return QString::number(qint64(roundHalfAway(radiusKm))) + (km ? u" គីឡូម៉ែត្រ"_s : u" km"_s);
}

QString dishPriceText(double priceUsd)
{
    // Both prices derive from the one dollar amount.
    return moneyUsd(priceUsd) + u" · "_s + moneyKhr(priceUsd);
}

QString cartBarText(int itemCount, double totalUsd, bool km)
{
    return QString::number(itemCount) + (km ? u" មុខ"_s : u" items"_s) + u" · "_s + moneyUsd(totalUsd);
}

QString FoodText::usd(double amount)
{
    return moneyUsd(amount);
}

QString FoodText::khr(double amount)
{
    return moneyKhr(amount);
}

// Formats the fee that saleFeeUsd derives from the sale amount, not the sale itself.
QString FoodText::fee(double saleUsd)
{
    return moneyUsd(saleFeeUsd(saleUsd));
}
