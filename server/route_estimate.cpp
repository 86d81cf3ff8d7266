/*
 * Turns a JSON body into an origin and destination and estimates a drive between them.
 * parseRouteRequest checks each coordinate through coordinate() and fails as a whole if any one is
 * rejected. greatCircleKm applies the haversine formula, and drivingMinutes scales its distance
 * into minutes. No state is shared, so callers parse first and pass the resulting GeoPoints on.
 */
#include "route_estimate.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

namespace orvo::server {

namespace {

constexpr double earthRadiusKm = 6371.0;
constexpr double roadFactor = 1.3;
constexpr double urbanSpeedKmh = 22.0;

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The limit is 90 for latitudes and 180 for longitudes, and both ends are allowed, so a latitude
// of exactly -90 passes.
std::optional<double> coordinate(const nlohmann::json& body, const char* key, double limit)
{
    const auto found = body.find(key);
    if (found == body.end() || !found->is_number())
        return std::nullopt;
    const double value = found->get<double>();
    if (!std::isfinite(value) || value < -limit || value > limit)
        return std::nullopt;
    return value;
}

} // namespace

double greatCircleKm(GeoPoint from, GeoPoint to)
{
    const double dLat = radians(to.lat - from.lat);
    const double dLng = radians(to.lng - from.lng);
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(radians(from.lat)) * std::cos(radians(to.lat)) * std::sin(dLng / 2) * std::sin(dLng / 2);
    // Rounding can push `a` a hair past 1 for antipodal points, which would make the square root NaN.
    return 2 * earthRadiusKm * std::asin(std::sqrt(std::clamp(a, 0.0, 1.0)));
}

long long drivingMinutes(GeoPoint from, GeoPoint to)
{
    // Worked: 10 km straight gives 13 km of road, and 13 / 22 h × 60 ≈ 35.45, which rounds to 35
    // minutes.
    const double minutes = greatCircleKm(from, to) * roadFactor / urbanSpeedKmh * 60.0;
    // Identical points give 0 minutes, which is raised to 1.
    return std::max(1LL, std::llround(minutes));
}

std::optional<RouteRequest> parseRouteRequest(const nlohmann::json& body)
{
    if (!body.is_object())
        return std::nullopt;
    // A missing "mode" is accepted. Any value other than the string "DRIVE", including a
    // non-string, is refused.
    if (const auto mode = body.find("mode"); mode != body.end() && *mode != "DRIVE")
        return std::nullopt;
    const auto originLat = coordinate(body, "originLat", 90);
    const auto originLng = coordinate(body, "originLng", 180);
    const auto destLat = coordinate(body, "destLat", 90);
    const auto destLng = coordinate(body, "destLng", 180);
    if (!originLat || !originLng || !destLat || !destLng)
        return std::nullopt;
    return RouteRequest { { *originLat, *originLng }, { *destLat, *destLng } };
}

} // namespace orvo::server
