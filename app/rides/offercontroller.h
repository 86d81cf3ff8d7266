#pragma once

#include "core/statebound.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

/// @brief Backs one offer card: the price that applies to it, whether a driver price proposed on it waits for the
/// rider, the with-a-driver choice, and its three actions. It reports a change only when what the card shows
/// changed, so a proposal on one card redraws that card (and the one it replaced), not its neighbours.
class OfferController : public StateBound<QObject>
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    /// The card's key among all offer cards ("ride:car", "rent:listed:v_2"); empty for a card without driver prices.
    Q_PROPERTY(QString fareKey READ fareKey WRITE setFareKey NOTIFY offerChanged)
    Q_PROPERTY(double appPrice READ appPrice WRITE setAppPrice NOTIFY offerChanged)
    Q_PROPERTY(bool withDriver READ withDriver WRITE setWithDriver NOTIFY withDriverChanged)
    /// The allowed driver price of this card, or its app price.
    Q_PROPERTY(double price READ price NOTIFY priceChanged)
    /// The price in dollars and riel: «$1.20 · ៛4920».
    Q_PROPERTY(QString priceText READ priceText NOTIFY priceChanged)
    /// A driver price was proposed on this card and the rider has not allowed it yet.
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)

public:
    explicit OfferController(QObject *parent = nullptr);

    const QString &fareKey() const { return m_fareKey; }
    void setFareKey(const QString &key);
    double appPrice() const { return m_appPrice; }
    void setAppPrice(double price);
    bool withDriver() const { return m_withDriver; }
    void setWithDriver(bool withDriver);
    double price() const { return m_price; }
    QString priceText() const;
    bool pending() const { return m_pending; }

    /// "Propose": the driver price typed in the field. Text that is no finite number does nothing.
    Q_INVOKABLE void propose(const QString &typed);
    /// "Allow this price".
    Q_INVOKABLE void allow();
    /// "Order": hands the price that applies now and the with-a-driver choice to ordered().
    Q_INVOKABLE void order();

Q_SIGNALS:
    void offerChanged();
    void withDriverChanged();
    void priceChanged();
    void pendingChanged();
    void ordered(double price, bool withDriver);

private:
    void refresh() override;

    QString m_fareKey;
    double m_appPrice = 0;
    bool m_withDriver = true;
    double m_price = 0;
    bool m_pending = false;
};
