// Driver prices proposed on the offer cards, and the prices of the vehicles owners list.

#include "fares.h"

#include "core/state.h"

#include <cmath>

namespace {
// A driver price this close to the app price is the app price: no proposal.
constexpr double fareStep = 0.009;
// 1.209 − 1.2 is a hair below 0.009 in binary; a step of 0.009 still counts.
constexpr double fareSlack = 1e-9;
} // namespace

double KivoState::payable(const QString &key, double price) const
{
    if (m_fareAsk && m_fareAsk->allowed() && m_fareAsk->key() == key)
        return m_fareAsk->driverPrice();
    return price;
}

void KivoState::proposeFare(const QString &key, double appPrice, double driverPrice)
{
    // Not a price at all: nothing is proposed and nothing is dropped.
    if (!std::isfinite(driverPrice))
        return;
    if (driverPrice > 0 && std::abs(driverPrice - appPrice) >= fareStep - fareSlack)
        m_fareAsk = FareAsk(key, appPrice, driverPrice, false);
    else
        m_fareAsk.reset();
    Q_EMIT changed();
}

void KivoState::allowFare()
{
    if (!m_fareAsk)
        return;
    m_fareAsk = m_fareAsk->allow();
    Q_EMIT changed();
}

double listedVehiclePrice(const ListedVehicle &vehicle, bool forSale)
{
    // Only the case is ignored: "tuk tuk" is not "tuktuk" here, unlike in partner matching.
    const QString kind = vehicle.kind().toLower();
    for (const VehicleOffer &offer : MarketConfig::vehicles()) {
        if (offer.id() == kind || offer.nameEn().toLower() == kind)
            return forSale ? offer.salePriceOrDefault() : offer.rentPriceOrDefault();
    }
    return forSale ? 100 : 6;
}

double KivoState::listedPrice(const ListedVehicle &vehicle, bool forSale) const
{
    return listedVehiclePrice(vehicle, forSale);
}
