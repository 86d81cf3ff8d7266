#pragma once

#include "core/records.h"

#include <chrono>
#include <functional>
#include <optional>

class QObject;
struct AuthServer;
struct HttpReply;
struct Platform;

/// The route server has this long for the whole exchange, reply body included.
inline constexpr std::chrono::milliseconds routeTimeLimit { 12'000 };

/// Asks the route server under the auth server's base address how many minutes of driving separate the two
/// points. @p done receives a whole number of at least 1, or none after any failure; there is no retry. It is
/// not called once @p context is gone.
void trafficMinutes(const Platform &platform, const AuthServer &server, const TripFix &origin,
    const TripFix &destination, QObject *context, std::function<void(std::optional<int> minutes)> done);

/// The minutes a route reply carries: status exactly 200 and a JSON object whose "minutes" is written as a whole
/// number from 1 up to the largest int. None otherwise (7.0, 1e2 and "7" included).
std::optional<int> routeMinutes(const HttpReply &reply);
