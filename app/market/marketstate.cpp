// The store's operations that join the market tables to the user's choices.

#include "core/state.h"

City KivoState::city() const
{
    // cityId only ever holds ids of the table; should that break, the default city is the safe answer.
    return MarketConfig::city(m_cityId).value_or(MarketConfig::cities().first());
}

PaymentRail KivoState::rail() const
{
    return MarketConfig::railById(m_railId);
}

void KivoState::deliverToCity(const QString &id)
{
    const std::optional<City> target = MarketConfig::city(id);
    if (!target)
        return;
    m_cityId = target->id();
    m_deliveryFix = TripFix(target->lat(), target->lng());
    Q_EMIT changed();
}
