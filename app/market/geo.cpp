/*
 * Measures distances and applies the delivery radius. kmBetween gives great-circle kilometres.
 * northOf offsets a point northward. KivoState::covers tests a point against the radius from the
 * delivery fix, or from the default centre.
 */
#include "geo.h"

#include "core/state.h"

#include <cmath>
#include <numbers>

double kmBetween(double lat1, double lng1, double lat2, double lng2)
{
    constexpr double toRadians = std::numbers::pi / 180;
    const double s1 = std::sin((lat2 - lat1) * toRadians / 2);
    const double s2 = std::sin((lng2 - lng1) * toRadians / 2);
    const double a = s1 * s1 + std::cos(lat1 * toRadians) * std::cos(lat2 * toRadians) * s2 * s2;
    // atan2 of sqrt(a) and sqrt(1 - a), times the diameter, equals twice the radius times the
    // arcsine form, with better accuracy near antipodes.
    return 12742 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

TripFix northOf(const TripFix &point, double km)
{
    // Only the latitude moves. For example, 11.1 km adds 0.1 degrees.
    return TripFix(point.lat() + km / 111, point.lng());
}

bool KivoState::covers(double lat, double lng) const
{
    // From 101 on, the radius means everywhere, so no distance is computed.
    if (m_radiusKm >= 101)
        return true;
    const TripFix centre = m_deliveryFix.value_or(TripFix(defaultLat, defaultLng));
    // Inclusive: a kitchen exactly at the radius is covered.
    return kmBetween(centre.lat(), centre.lng(), lat, lng) <= m_radiusKm;
}
