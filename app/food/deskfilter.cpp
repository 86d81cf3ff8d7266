/*
 * Picks the kitchens the desk lists, from a search box's text and the state's delivery radius.
 * deskKitchens normalises the text once with deskQuery, then keeps each kitchen that the state
 * covers and whose kitchenSearchText contains the query, in input order.
 */
#include "deskfilter.h"

#include "core/state.h"

using namespace Qt::Literals::StringLiterals;

QString deskQuery(const QString &searchText)
{
    // trimmed() knows every Unicode blank, and toLower() the full Unicode case mapping.
    return searchText.trimmed().toLower();
}

QString kitchenSearchText(const Kitchen &kitchen)
{
    // Names are joined with single spaces, so a query spanning two names only matches if it
    // includes that space.
    QString text = kitchen.nameKm() + u' ' + kitchen.nameEn();
    for (const Dish &dish : kitchen.dishes())
        text += u' ' + dish.nameKm() + u' ' + dish.nameEn();
    // Lowered once here, so the lowered query from deskQuery compares like with like.
    return text.toLower();
}

QList<Kitchen> deskKitchens(const QList<Kitchen> &kitchens, const KivoState &state, const QString &searchText)
{
    const QString query = deskQuery(searchText);
    QList<Kitchen> shown;
    for (const Kitchen &kitchen : kitchens) {
        // The radius test comes first, so a kitchen outside the radius is dropped before its
        // search text is built.
        if (!state.covers(kitchen.lat(), kitchen.lng()))
            continue;
        // An empty or all-blank query keeps every covered kitchen.
        if (!query.isEmpty() && !kitchenSearchText(kitchen).contains(query))
            continue;
        shown.append(kitchen);
    }
    return shown;
}
