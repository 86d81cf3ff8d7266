/*
 * RailChipModel serves the market's rails as rows with id, label and chosen roles. Its follow
 * method emits dataChanged only for rows whose label or chosen flag actually differs.
 * OrderDetailsModel reads the bound state on every call and formats it with the money helpers.
 * With no state bound, each getter returns empty text, false or a default TripFix. refresh passes
 * the language and rail to the chips before emitting changed.
 */
#include "orderdetails.h"

#include "core/state.h"
#include "market/geo.h"
#include "market/money.h"

using namespace Qt::Literals::StringLiterals;

RailChipModel::RailChipModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int RailChipModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(MarketConfig::rails().size());
}

QVariant RailChipModel::data(const QModelIndex &index, int role) const
{
    // checkIndex rejects rows outside the table, so at() below always gets a valid row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const PaymentRail &rail = MarketConfig::rails().at(index.row());
    switch (role) {
    case RailIdRole:
        return rail.id();
    case RailLabelRole:
        return m_km ? rail.labelKm() : rail.labelEn();
    case ChosenRole:
        return rail.id() == m_selectedId;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> RailChipModel::roleNames() const
{
    return { { RailIdRole, "railId" }, { RailLabelRole, "railLabel" }, { ChosenRole, "chosen" } };
}

void RailChipModel::follow(bool km, const QString &selectedId)
{
    const bool languageChanged = km != m_km;
    // The old selection is kept so the row that loses its chosen flag can be found.
    const QString previous = m_selectedId;
    m_km = km;
    m_selectedId = selectedId;
    const QList<PaymentRail> &rails = MarketConfig::rails();
    for (int row = 0; row < rails.size(); ++row) {
        QList<int> roles;
        // A rail whose two labels are equal reads the same in both languages, so it does not
        // report a label change.
        if (languageChanged && rails.at(row).labelKm() != rails.at(row).labelEn())
            roles.append(RailLabelRole);
        // True only for rows whose chosen flag changed. Moving from aba to another rail updates
        // two rows; choosing aba again updates none.
        if ((rails.at(row).id() == previous) != (rails.at(row).id() == selectedId))
            roles.append(ChosenRole);
        if (!roles.isEmpty())
            Q_EMIT dataChanged(index(row), index(row), roles);
    }
}

OrderDetailsModel::OrderDetailsModel(QObject *parent)
    : StateBound(parent)
{
}

QString OrderDetailsModel::total() const
{
    if (!m_state)
        return QString();
    const double total = m_state->totalUsd();
    // Both texts come from one total, so dollars and riel agree: 2.50 gives "$2.50 · ៛10250".
    return moneyUsd(total) + u" · "_s + moneyKhr(total);
}

bool OrderDetailsModel::hasDishes() const
{
    return m_state && m_state->itemCount() >= 1;
}

QString OrderDetailsModel::food() const
{
    return m_state ? moneyUsd(m_state->subtotalUsd()) : QString();
}

QString OrderDetailsModel::delivery() const
{
    return m_state ? moneyUsd(m_state->deliveryUsd()) : QString();
}

QString OrderDetailsModel::bookingTitle() const
{
    // Dishes take priority over a booking, just as saleUsd prefers the cart.
    if (!m_state || hasDishes() || !m_state->booking())
        return QString();
    return m_state->booking()->title();
}

QString OrderDetailsModel::fee() const
{
    // The fee is computed from the sale through saleFeeUsd, the same path feeUsd takes, so this
    // line matches the fee inside the total.
    return m_state ? moneyUsd(saleFeeUsd(m_state->saleUsd())) : QString();
}

bool OrderDetailsModel::hasCartKitchen() const
{
    return m_state && m_state->cartKitchen().has_value();
}

TripFix OrderDetailsModel::origin() const
{
    if (!m_state)
        return TripFix();
    const std::optional<Kitchen> kitchen = m_state->cartKitchen();
    return kitchen ? TripFix(kitchen->lat(), kitchen->lng()) : TripFix();
}

TripFix OrderDetailsModel::destination() const
{
    // No delivery point chosen means the centre of the first city, Phnom Penh.
    if (!m_state)
        return TripFix();
    if (m_state->deliveryFix())
        return *m_state->deliveryFix();
    const City &centre = MarketConfig::cities().first();
    return TripFix(centre.lat(), centre.lng());
}

TripFix OrderDetailsModel::partnerOrigin() const
{
    return northOf(destination(), 2.4);
}

void OrderDetailsModel::refresh()
{
    // The chips are updated first, so they already match when listeners of changed read the
    // properties.
    if (m_state)
        m_rails.follow(m_state->isKhmer(), m_state->railId());
    Q_EMIT changed();
}
