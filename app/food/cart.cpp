// The store's food-cart operations.

#include "core/state.h"

#include <algorithm>

// A dish absent from the cart counts as 0.
int KivoState::countOf(const QString &dishId) const
{
    for (const CartLine &line : m_cart) {
        if (line.dishId == dishId)
            return line.count;
    }
    return 0;
}

void KivoState::addDish(const Dish &dish, const Kitchen &kitchen)
{
    // Ordering food replaces a pending ride, rental, send or shop order.
    m_booking.reset();
    // The cart holds one kitchen's dishes. Adding from another kitchen empties it first, so two
    // dishes from A followed by one from B leave a single line of count 1.
    const std::optional<Kitchen> current = cartKitchen();
    if (current && current->id() != kitchen.id())
        m_cart.clear();
    // A repeated add raises the existing line, e.g. 2 to 3, instead of adding a second line.
    auto line = std::find_if(m_cart.begin(), m_cart.end(), [&](const CartLine &l) { return l.dishId == dish.id(); });
    if (line != m_cart.end())
        ++line->count;
    else
        m_cart.append(CartLine { dish.id(), 1 });
    Q_EMIT changed();
}

void KivoState::removeDish(const Dish &dish)
{
    auto line = std::find_if(m_cart.begin(), m_cart.end(), [&](const CartLine &l) { return l.dishId == dish.id(); });
    if (line != m_cart.end()) {
        // A line at count 1 is erased rather than kept at 0.
        if (line->count <= 1)
            m_cart.erase(line);
        else
            --line->count;
    }
    // The signal fires even when the dish was not in the cart.
    Q_EMIT changed();
}
