// A rider's report of a partner's misconduct: the partner is off new trips at once and the ride goes to another.

#include "cambodiarules.h"

#include "core/state.h"
#include "platform/clock.h"

using namespace Qt::Literals::StringLiterals;

void KivoState::fileSafetyReport(const QString &code)
{
    static const QSet<QString> codes { u"intoxication"_s, u"violence"_s, u"harassment"_s };
    if (!codes.contains(code) || !m_ridePartner)
        return;
    const RidePartner reported = *m_ridePartner;
    m_suspendedPartners.insert(reported.id());
    if (m_driverProfile && m_driverProfile->partnerId() == reported.id())
        m_driverProfile = m_driverProfile->copyWith({ .suspended = true });
    m_reports.append(PlatformReport(
        u"r_"_s + QString::number(m_reports.size() + 1), u"safety"_s, reported.id(), code, m_platform.clock->nowUtc()));
    m_ridePartner = CambodiaRules::match(m_driverProfile, m_suspendedPartners, reported.kind());
    Q_EMIT changed();
}
