/*
 * Implements four list models over the state's lists. Each refresh reads the current list from the
 * state, or an empty list when no state is set, hands it with a row filter to StateListModel's
 * helpers, and keeps the list and filter values it read. Filter setters emit their signal and
 * refresh at once.
 */
#include "recordlists.h"

#include "state.h"

BusinessListModel::BusinessListModel(QObject *parent)
    : StateListModel("business", parent)
{
}

void BusinessListModel::refresh()
{
    const QList<BusinessListing> source = state() ? state()->businesses() : QList<BusinessListing>();
    followRecords(m_rows, m_read, source, false, [](const BusinessListing &) { return true; });
}

VehicleListModel::VehicleListModel(QObject *parent)
    : StateListModel("vehicle", parent)
{
}

void VehicleListModel::setCoveredOnly(bool coveredOnly)
{
    if (coveredOnly == m_coveredOnly)
        return;
    m_coveredOnly = coveredOnly;
    Q_EMIT coveredOnlyChanged();
    refresh();
}

VehicleListModel::Reach VehicleListModel::reach() const
{
    // A default Reach has all true, so with coveredOnly off or no state every vehicle passes and
    // covers() is not called.
    if (!m_coveredOnly || !state())
        return {};
    const std::optional<TripFix> &fix = state()->deliveryFix();
    return { false, state()->radiusKm(), fix ? std::optional(std::pair(fix->lat(), fix->lng())) : std::nullopt };
}

void VehicleListModel::refresh()
{
    const QList<ListedVehicle> source = state() ? state()->vehicles() : QList<ListedVehicle>();
    const Reach now = reach();
    // The flag is true when the radius, the delivery point or coveredOnly differ from the last
    // filtering, so an unchanged vehicle list is filtered again.
    followRecords(m_rows, m_read, source, now != m_readReach, [this, &now](const ListedVehicle &vehicle) {
        return now.all || state()->covers(vehicle.lat(), vehicle.lng());
    });
    m_readReach = now;
}

ShopItemListModel::ShopItemListModel(QObject *parent)
    : StateListModel("item", parent)
{
}

void ShopItemListModel::setBusinessId(const QString &id)
{
    if (id == m_businessId)
        return;
    m_businessId = id;
    Q_EMIT businessIdChanged();
    refresh();
}

void ShopItemListModel::refresh()
{
    const QList<ShopItem> source = state() ? state()->shopItems() : QList<ShopItem>();
    followRecords(m_rows, m_read, source, m_businessId != m_readBusinessId,
        [this](const ShopItem &item) { return item.businessId() == m_businessId && !item.takenDown(); });
    m_readBusinessId = m_businessId;
}

ChatThreadModel::ChatThreadModel(QObject *parent)
    : StateListModel("message", parent)
{
}

void ChatThreadModel::setThreadKey(const QString &key)
{
    if (key == m_threadKey)
        return;
    m_threadKey = key;
    Q_EMIT threadKeyChanged();
    refresh();
}

void ChatThreadModel::refresh()
{
    const QList<ChatMessage> source = state() ? state()->messages() : QList<ChatMessage>();
    const bool sourceUnchanged = unchanged(source, m_read);
    // Returns early only when both the message list and the thread key match the last read.
    if (sourceUnchanged && m_threadKey == m_readThreadKey)
        return;
    QList<Row> next;
    for (qsizetype place = 0; place < source.size(); ++place) {
        if (source.at(place).threadKey() == m_threadKey)
            next.append({ place, source.at(place) });
    }
    // Rows are matched by place; when only the thread key changed, rows at the same place count as
    // the same, otherwise their messages are compared. For messages [A in t1, B in t2, C in t1]
    // and key t1, the rows are places 0 and 2.
    showRows(m_rows, next, &Row::place,
        [sourceUnchanged](const Row &a, const Row &b) { return sourceUnchanged || sameRecord(a.message, b.message); });
    m_read = source;
    m_readThreadKey = m_threadKey;
}
