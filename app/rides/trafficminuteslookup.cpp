#include "trafficminuteslookup.h"

#include "trafficminutes.h"

TrafficMinutesLookup::TrafficMinutesLookup(QObject *parent)
    : StateBound(parent)
{
}

void TrafficMinutesLookup::setOrigin(const TripFix &point)
{
    m_origin = point;
    Q_EMIT pointsChanged();
}

void TrafficMinutesLookup::setDestination(const TripFix &point)
{
    m_destination = point;
    Q_EMIT pointsChanged();
}

void TrafficMinutesLookup::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
    if (m_completed)
        loadSoon();
}

void TrafficMinutesLookup::componentComplete()
{
    StateBound::componentComplete();
    m_completed = true;
    loadSoon();
}

void TrafficMinutesLookup::loadSoon()
{
    // The points and the active flag come from bindings that follow the same change in no set order (and, while
    // the screen is being made, from objects that take their state after this one): ask once they have settled.
    QMetaObject::invokeMethod(this, &TrafficMinutesLookup::load, Qt::QueuedConnection);
}

void TrafficMinutesLookup::load()
{
    if (m_asked || !m_active || !m_state)
        return;
    m_asked = true;
    trafficMinutes(
        m_state->platform(), m_state->authServer(), m_origin, m_destination, this, [this](std::optional<int> minutes) {
            if (!minutes)
                return;
            m_minutes = minutes;
            Q_EMIT minutesChanged();
        });
}
