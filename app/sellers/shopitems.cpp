/*
 * Runs the state's shop-item operations: listing a business's live items, taking one down, filing
 * complaints, and adding items after validation. Each change appends to a list and emits changed.
 * Ids and report numbers both come from list sizes plus one, and neither list ever shrinks here.
 */
#include "core/state.h"
#include "platform/clock.h"
#include "rides/cambodiarules.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {
// A report keeps its number, its kind and its time: nothing reads the item or the complaint back.
PlatformReport report(const QList<PlatformReport> &reports, const QString &kind, const Clock &clock)
{
    // Example: with two reports already filed, the next is r_3.
    return PlatformReport(u"r_"_s + QString::number(reports.size() + 1), kind, QString(), QString(), clock.nowUtc());
}
} // namespace

bool KivoState::owns(const QString &businessId) const
{
    return std::any_of(m_businesses.cbegin(), m_businesses.cend(),
        [&businessId](const BusinessListing &business) { return business.id() == businessId; });
}

QList<ShopItem> KivoState::itemsFor(const QString &businessId) const
{
    QList<ShopItem> items;
    for (const ShopItem &item : m_shopItems) {
        // Taken-down items stay stored but never show on a page.
        if (item.businessId() == businessId && !item.takenDown())
            items.append(item);
    }
    return items;
}

void KivoState::takeDownItem(const QString &itemId)
{
    const auto found = std::find_if(
        m_shopItems.begin(), m_shopItems.end(), [&itemId](const ShopItem &item) { return item.id() == itemId; });
    // An unknown or already taken-down item files no report and emits nothing, so repeated taps
    // stay harmless.
    if (found == m_shopItems.end() || found->takenDown())
        return;
    *found = found->takeDown();
    m_reports.append(report(m_reports, u"takedown"_s, *m_platform.clock));
    Q_EMIT changed();
}

void KivoState::fileConsumerReport(const QString &businessId, const QString &text)
{
    // The complaint's text is received and not kept.
    Q_UNUSED(text);
    // A blank business id files nothing.
    if (businessId.trimmed().isEmpty())
        return;
    m_reports.append(report(m_reports, u"complaint"_s, *m_platform.clock));
    Q_EMIT changed();
}

std::optional<QString> KivoState::addItem(
    const QString &businessId, const QString &text, const QByteArray &photo, double priceUsd)
{
    // isfinite rejects infinities, and !(price > 0) also rejects NaN and zero. Example: a price of
    // 0 or NaN, or an empty photo, gives item_invalid.
    if (text.trimmed().isEmpty() || !std::isfinite(priceUsd) || !(priceUsd > 0) || photo.isEmpty())
        return u"item_invalid"_s;
    // The text must contain at least one Khmer-block character (U+1780–U+17FF); otherwise the
    // result is item_khmer.
    if (const std::optional<QString> code = CambodiaRules::checkItemText(text))
        return code;
    // Taken-down items stay in the list, so the count never gives an id twice.
    m_shopItems.append(ShopItem(
        u"item_"_s + QString::number(m_shopItems.size() + 1), businessId, text.trimmed(), priceUsd, photo, false));
    // Emitted only on success. Example: with three items stored, one taken down, the new id is
    // item_4.
    Q_EMIT changed();
    return std::nullopt;
}
