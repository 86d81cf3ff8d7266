#pragma once

#include "core/records.h"
#include "market/marketconfig.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

/// @brief Backs the rental board: which tab is chosen (for rent or for sale), and the app price and fare key of
/// each card on it. The tab starts on For rent each time a board is made.
class TradeBoardController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool forSale READ forSale WRITE setForSale NOTIFY forSaleChanged)

public:
    explicit TradeBoardController(QObject *parent = nullptr);

    bool forSale() const { return m_forSale; }
    void setForSale(bool forSale);

    /// A regular vehicle's price on the tab: its sale or rent price, or the table's rule where it has none.
    Q_INVOKABLE static double regularPrice(const VehicleOffer &offer, bool forSale);
    /// "rent:car", "sale:car".
    Q_INVOKABLE static QString regularKey(const QString &offerId, bool forSale);
    /// A listed vehicle's price on the tab, by its kind.
    Q_INVOKABLE static double listedPrice(const ListedVehicle &vehicle, bool forSale);
    /// "rent:listed:v_2", "sale:listed:v_2".
    Q_INVOKABLE static QString listedKey(const QString &vehicleId, bool forSale);

Q_SIGNALS:
    void forSaleChanged();

private:
    bool m_forSale = false;
};
