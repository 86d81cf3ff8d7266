/*
 * Turns the platform's location fix into a TripFix, keeping only latitude and longitude.
 */
#include "triplocation.h"

#include "platform/locationsource.h"
#include "platform/platform.h"

void TripLocation::current(const Platform &platform, QObject *context, std::function<void(std::optional<TripFix>)> done)
{
    // Without a location port done runs at once with none.
    if (!platform.location)
        return done(std::nullopt);
    platform.location->requestFix(
        context, [done = std::move(done)](std::optional<LocationSource::Fix> fix, const QString &) {
            done(fix ? std::optional<TripFix>(TripFix(fix->lat, fix->lng)) : std::nullopt);
        });
}
