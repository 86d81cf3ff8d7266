/*
 * Keeps one card's price and pending flag in step with the state's fare ask. Proposals and
 * allowances are handed to the state, and refresh reads back the payable price and whether an ask
 * on this card's key still waits.
 */
#include "offercontroller.h"

#include "driverprice.h"
#include "market/money.h"

using namespace Qt::Literals::StringLiterals;

OfferController::OfferController(QObject *parent)
    : StateBound(parent)
{
}

void OfferController::setFareKey(const QString &key)
{
    if (key == m_fareKey)
        return;
    m_fareKey = key;
    Q_EMIT offerChanged();
    refresh();
}

void OfferController::setAppPrice(double price)
{
    if (price == m_appPrice)
        return;
    m_appPrice = price;
    Q_EMIT offerChanged();
    refresh();
}

void OfferController::setWithDriver(bool withDriver)
{
    if (withDriver == m_withDriver)
        return;
    m_withDriver = withDriver;
    Q_EMIT withDriverChanged();
}

QString OfferController::priceText() const
{
    return moneyUsd(m_price) + u" · "_s + moneyKhr(m_price);
}

void OfferController::propose(const QString &typed)
{
    // A card with no state or no fare key ignores proposals. Text that readDriverPrice rejects
    // proposes nothing and leaves any earlier ask in place.
    if (!m_state || m_fareKey.isEmpty())
        return;
    if (const std::optional<double> driverPrice = readDriverPrice(typed))
        m_state->proposeFare(m_fareKey, m_appPrice, *driverPrice);
}

void OfferController::allow()
{
    if (m_state)
        m_state->allowFare();
}

void OfferController::order()
{
    Q_EMIT ordered(m_price, m_withDriver);
}

void OfferController::refresh()
{
    double price = m_appPrice;
    bool pending = false;
    if (m_state && !m_fareKey.isEmpty()) {
        // payable gives the driver price only for an allowed ask on this key. For example, with
        // appPrice 1.20, an allowed ask of 1.50 yields 1.50, while a pending one still yields
        // 1.20.
        price = m_state->payable(m_fareKey, m_appPrice);
        const std::optional<FareAsk> &ask = m_state->fareAsk();
        pending = ask && ask->key() == m_fareKey && !ask->allowed();
    }
    // price and pending each signal only on a real change, so a card the ask does not concern
    // stays quiet.
    if (price != m_price) {
        m_price = price;
        Q_EMIT priceChanged();
    }
    if (pending != m_pending) {
        m_pending = pending;
        Q_EMIT pendingChanged();
    }
}
