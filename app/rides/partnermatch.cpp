// Which partner takes a ride, and the demo partners who stand in for real ones.

#include "cambodiarules.h"
#include "core/state.h"
#include "demopartners.h"

using namespace Qt::Literals::StringLiterals;

// Built once on first call and shared by reference; the list's order matters, since match() falls
// back to the first unsuspended entry in it.
const QList<RidePartner> &demoPartners()
{
    static const QList<RidePartner> partners {
        { u"p_moto"_s, u"សុខ វណ្ណា"_s, u"Sok Vanna"_s, u"2A-4521"_s, u"ORVO-KH-2041"_s, u"motorcycle"_s, std::nullopt },
        { u"p_tuktuk"_s, u"ចាន់ ដារ៉ា"_s, u"Chan Dara"_s, u"1A-8830"_s, u"ORVO-KH-1188"_s, u"tuktuk"_s, std::nullopt },
        { u"p_remorque"_s, u"ហេង សុភា"_s, u"Heng Sophea"_s, u"1A-2204"_s, u"ORVO-KH-2204"_s, u"remorque"_s,
            std::nullopt },
        { u"p_car"_s, u"លី ពិសិដ្ឋ"_s, u"Ly Piseth"_s, u"2B-2201"_s, u"ORVO-KH-3302"_s, u"car"_s, std::nullopt },
        { u"p_van"_s, u"ម៉ៅ ចន្ថា"_s, u"Mao Chantha"_s, u"2C-7740"_s, u"ORVO-KH-7740"_s, u"van6"_s, std::nullopt },
        { u"p_bike"_s, u"កែវ ស្រីមុំ"_s, u"Keo Sreymom"_s, u"—"_s, u"ORVO-KH-4410"_s, u"bicycle"_s, std::nullopt },
    };
    return partners;
}

std::optional<RidePartner> CambodiaRules::match(
    const std::optional<DriverProfile> &profile, const QSet<QString> &suspended, const QString &kind)
{
    const QString wanted = normKind(kind);
    if (profile && !profile->suspended() && !suspended.contains(profile->partnerId()) && documentsReady(*profile)
        && normKind(profile->vehicleKind()) == wanted) {
        const QString plate = profile->plate().isEmpty() ? u"—"_s : profile->plate();
        // A profile partner carries one name for both name fields, its partner id as staff id, and
        // the dash in place of an empty plate.
        return RidePartner(profile->partnerId(), profile->name(), profile->name(), plate, profile->partnerId(),
            profile->vehicleKind(), profile->photo());
    }
    std::optional<RidePartner> firstFree;
    // Example: kind "Tuk-Tuk" normalises to "tuktuk" and returns the second entry unless its id is
    // suspended; with every entry suspended the result is none.
    for (const RidePartner &partner : demoPartners()) {
        if (suspended.contains(partner.id()))
            continue;
        if (normKind(partner.kind()) == wanted)
            return partner;
        if (!firstFree)
            firstFree = partner;
    }
    // Nobody drives that kind: any partner still free is better than none.
    return firstFree;
}

void KivoState::syncRideMatch()
{
    std::optional<RidePartner> candidate;
    // Only a ride booking gets a partner; any other booking, or none, clears the held one. The
    // kind is read from the detail, or from the title when the detail is empty.
    if (m_booking && m_booking->kind() == BookKind::ride) {
        const QString &kind = m_booking->detail().isEmpty() ? m_booking->title() : m_booking->detail();
        candidate = CambodiaRules::match(m_driverProfile, m_suspendedPartners, kind);
    }
    // Partners count as the same by id and plate alone, so a held partner with those two equal is
    // kept as it is.
    const auto same = [](const std::optional<RidePartner> &a, const std::optional<RidePartner> &b) {
        if (!a || !b)
            return !a && !b;
        return a->id() == b->id() && a->plate() == b->plate();
    };
    // The pay screen runs this before its first frame, so it changes the partner without a notification.
    if (!same(candidate, m_ridePartner))
        m_ridePartner = candidate;
}
