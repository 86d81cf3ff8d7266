#include "cambodiarules.h"
#include "triplocation.h"

#include "core/state.h"
#include "platform/clock.h"

#include <QPointer>

void KivoState::shareTrip(const QString &recipient, QObject *context, std::function<void(const QString &text)> done)
{
    // The share is recorded and its text made whether or not the screen that asked is still there; only the
    // answer to it is skipped then.
    const QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    TripLocation::current(m_platform, this, [this, recipient, guard, guarded, done](std::optional<TripFix> fix) {
        const QDateTime now = m_platform.clock->nowUtc();
        const std::chrono::sys_time<std::chrono::microseconds> time { std::chrono::milliseconds(
            now.toMSecsSinceEpoch()) };
        const std::optional<RidePartner> partner = m_ridePartner;
        const QString text = CambodiaRules::shareText(time, recipient, city().nameEn(),
            fix ? std::optional<double>(fix->lat()) : std::nullopt,
            fix ? std::optional<double>(fix->lng()) : std::nullopt, partner);
        m_tripShares.append(TripShare(recipient, partner ? partner->id() : QString(), text, now.toUTC()));
        Q_EMIT changed();
        if (done && (!guarded || guard))
            done(text);
    });
}
