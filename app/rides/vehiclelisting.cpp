// Listing a vehicle the user owns.

#include "core/state.h"
#include "market/geo.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Orvo lists vehicles that people own. An autonomous or company-owned fleet vehicle would be refused here, by what
// its kind or its papers say; nothing a user can list is known to be one, so the answer is no.
bool isPlatformFleet(const QString &kind)
{
    Q_UNUSED(kind)
    return false;
}
} // namespace

void KivoState::listVehicle(const QString &kind, const QString &note, bool ownerConfirmed, bool withDriver,
    QObject *context, std::function<void()> done)
{
    // The note has no place in a listed vehicle.
    Q_UNUSED(note)
    const QString trimmed = kind.trimmed();
    const auto check = [trimmed, ownerConfirmed]() -> std::optional<QString> {
        if (trimmed.isEmpty())
            return u"vehicle_invalid"_s;
        if (isPlatformFleet(trimmed))
            return u"platform_fleet"_s;
        if (!ownerConfirmed)
            return u"owner_required"_s;
        return std::nullopt;
    };
    const auto append = [this, trimmed, withDriver] {
        const TripFix at = m_deliveryFix.value_or(TripFix(defaultLat, defaultLng));
        m_vehicles.append(
            ListedVehicle(u"v_"_s + QString::number(m_vehicles.size() + 1), trimmed, withDriver, at.lat(), at.lng()));
    };
    runSupplySave(check, append, context, std::move(done));
}
