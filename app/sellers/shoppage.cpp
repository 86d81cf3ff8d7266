/*
 * Backs a shop page. setBusinessId and each state refresh rebuild a Page snapshot from the listed
 * businesses, and a signal goes out only when the snapshot differs. The order, take-down and
 * complaint actions pass through to the state for this page's business.
 */
#include "shoppage.h"

#include "businesstext.h"
#include "core/state.h"

using namespace Qt::Literals::StringLiterals;

ShopPage::ShopPage(QObject *parent)
    : StateBound(parent)
{
}

void ShopPage::setBusinessId(const QString &id)
{
    if (id == m_businessId)
        return;
    m_businessId = id;
    Q_EMIT businessIdChanged();
    refresh();
}

void ShopPage::refresh()
{
    Page page;
    // Without a state, or with no matching id, the page stays default: not known and all lines
    // empty.
    if (m_state) {
        for (const BusinessListing &business : m_state->businesses()) {
            if (business.id() != m_businessId)
                continue;
            page.known = true;
            page.name = business.name();
            page.kindLine = businessKindLine(business);
            // A listing without a seller name leaves sellerLine empty even if it has a phone.
            if (!business.sellerName().isEmpty())
                page.sellerLine = business.sellerName() + u" · "_s + business.sellerPhone();
            break;
        }
    }
    // Comparing whole snapshots saves every property binding from re-reading after an unrelated
    // change.
    if (page == m_page)
        return;
    m_page = page;
    Q_EMIT pageChanged();
}

bool ShopPage::order(const QString &itemId)
{
    if (!m_state)
        return false;
    // Only live items can be ordered: a taken-down item, or one from another business, returns
    // false.
    for (const ShopItem &item : m_state->itemsFor(m_businessId)) {
        if (item.id() == itemId) {
            // The booking carries the item's title and USD price.
            m_state->setBooking(Booking(BookKind::goods, item.title(), item.priceUsd(), QString()));
            return true;
        }
    }
    return false;
}

void ShopPage::takeDown(const QString &itemId)
{
    if (m_state)
        m_state->takeDownItem(itemId);
}

void ShopPage::complain(const QString &text)
{
    if (m_state)
        m_state->fileConsumerReport(m_businessId, text);
}
