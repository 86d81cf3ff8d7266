#pragma once

#include "core/records.h"

/// The centre of Phnom Penh: the point used wherever no delivery point is set.
inline constexpr double defaultLat = 11.5564;
inline constexpr double defaultLng = 104.9282;

/// Great-circle distance in kilometres (haversine, earth diameter 12742 km).
double kmBetween(double lat1, double lng1, double lat2, double lng2);

/// The point @p km kilometres north of @p point (111 km a degree; no wrap at the pole).
TripFix northOf(const TripFix &point, double km);
