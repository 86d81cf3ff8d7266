#pragma once

#include "market/catalog.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

/// The first Unicode code point of @p name (a whole surrogate pair where it takes two), or "?" for an empty name.
QString initialOf(const QString &name);

/// A kitchen's tile and menu line: area · minutes · delivery fee, e.g. «Toul Tom Poung · 22 min · Delivery $0.40».
QString kitchenLine(const Kitchen &kitchen, bool km);

/// A rating with one decimal: 4.8.
QString ratingText(double rating);

/// The search radius: the whole kilometres, or all of Cambodia from 101 on.
QString radiusText(double radiusKm, bool km);

/// A dish's price in dollars and riel: «$2.50 · ៛10250».
QString dishPriceText(double priceUsd);

/// The cart bar's line: «2 items · $6.72». English keeps "items" for one dish too.
QString cartBarText(int itemCount, double totalUsd, bool km);

/// @brief The food screens' computed texts, for QML. Each is a pure function of its arguments, so bindings that
/// call them follow the values they pass.
class FoodText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString initial(const QString &name) { return initialOf(name); }
    Q_INVOKABLE static QString kitchen(const Kitchen &kitchen, bool km) { return kitchenLine(kitchen, km); }
    Q_INVOKABLE static QString rating(double rating) { return ratingText(rating); }
    Q_INVOKABLE static QString radius(double radiusKm, bool km) { return radiusText(radiusKm, km); }
    Q_INVOKABLE static QString price(double priceUsd) { return dishPriceText(priceUsd); }
    Q_INVOKABLE static QString cartBar(int itemCount, double totalUsd, bool km)
    {
        return cartBarText(itemCount, totalUsd, km);
    }
    Q_INVOKABLE static QString usd(double amount);
    Q_INVOKABLE static QString khr(double amount);
    Q_INVOKABLE static QString fee(double saleUsd);
};
