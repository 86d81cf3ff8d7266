#pragma once

#include "core/records.h"

#include <functional>
#include <optional>

class QObject;
struct Platform;

/// @brief Where the device is, for a trip share.
class TripLocation
{
public:
    TripLocation() = delete;

    /// The device's position from the platform's location port, or none when it cannot be had (no service, no
    /// permission, an error, no fix in time); nothing is shown to the user either way. @p done runs once, later,
    /// unless @p context is gone by then.
    static void current(const Platform &platform, QObject *context, std::function<void(std::optional<TripFix>)> done);
};
