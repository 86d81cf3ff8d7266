/*
 * Implements the copy-making changes of the records: each builds a new value from the old fields
 * with one field replaced, leaving the original as it was.
 */
#include "records.h"

ShopItem ShopItem::takeDown() const
{
    return ShopItem(m_id, m_businessId, m_title, m_priceUsd, m_photo, true);
}

FareAsk FareAsk::allow() const
{
    return FareAsk(m_key, m_appPrice, m_driverPrice, true);
}

QString RidePartner::nameFor(const QString &languageCode) const
{
    return languageCode == QLatin1String("km") ? m_nameKm : m_nameEn;
}

DriverProfile DriverProfile::copyWith(const Changes &changes) const
{
    DriverProfile copy = *this;
    // An unset suspended keeps the current value, so copyWith({}) returns an equal profile.
    if (changes.suspended)
        copy.m_suspended = *changes.suspended;
    return copy;
}
