#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace orvo::server {

struct GeoPoint {
    double lat;
    double lng;
};

/// Great-circle distance on a sphere of the Earth's mean radius (6371 km).
double greatCircleKm(GeoPoint from, GeoPoint to);

/// Driving minutes: the great-circle distance stretched by a road factor of 1.3 (streets are not straight lines),
/// at 22 km/h (city traffic), rounded, and never below 1.
long long drivingMinutes(GeoPoint from, GeoPoint to);

struct RouteRequest {
    GeoPoint origin;
    GeoPoint destination;
};

/// The route request in a body, or nothing unless all four coordinates are finite JSON numbers within range
/// and the mode, if given, is "DRIVE".
std::optional<RouteRequest> parseRouteRequest(const nlohmann::json& body);

} // namespace orvo::server
