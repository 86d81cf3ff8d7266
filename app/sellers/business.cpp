#include "core/state.h"
#include "market/geo.h"
#include "rides/cambodiarules.h"

using namespace Qt::Literals::StringLiterals;

void KivoState::openBusiness(const QString &kind, const QString &name, const QString &note, const QString &idNumber,
    const QString &sellerName, const QString &sellerPhone, QObject *context, std::function<void()> done)
{
    // The order note is asked for but kept nowhere.
    Q_UNUSED(note);
    const auto check = [kind, name, idNumber, sellerName, sellerPhone]() -> std::optional<QString> {
        if (kind.trimmed().isEmpty() || name.trimmed().isEmpty())
            return u"business_invalid"_s;
        return CambodiaRules::checkSeller(idNumber, sellerName, sellerPhone);
    };
    const auto append = [this, kind, name, sellerName, sellerPhone] {
        // The place and the city are read when the save ends, as the listing is made then.
        const TripFix at = m_deliveryFix.value_or(TripFix(defaultLat, defaultLng));
        m_businesses.append(BusinessListing(u"b_"_s + QString::number(m_businesses.size() + 1), kind.trimmed(),
            name.trimmed(), m_cityId, 8, 21, sellerName.trimmed(), sellerPhone.trimmed(), at.lat(), at.lng()));
    };
    runSupplySave(check, append, context, std::move(done));
}
