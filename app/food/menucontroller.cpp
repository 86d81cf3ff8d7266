/*
 * Holds a kitchen's menu state for QML: each dish's cart count, whether the cart belongs to this
 * kitchen, and the width-driven layout. refresh() re-reads the counts from the state and emits
 * cartChanged only on a real change. Layout getters derive from m_cartHere and m_windowWidth, so
 * both setters compare a Layout snapshot taken before the change and emit layoutChanged only when
 * it differs.
 */
#include "menucontroller.h"

#include "core/state.h"

MenuController::MenuController(QObject *parent)
    : StateBound(parent)
{
}

void MenuController::setKitchen(const Kitchen &kitchen)
{
    // Emits even for the same kitchen, then refreshes so the counts follow the new menu.
    m_kitchen = kitchen;
    Q_EMIT kitchenChanged();
    refresh();
}

void MenuController::setWindowWidth(double width)
{
    if (width == m_windowWidth)
        return;
    // Snapshot before the width changes. Example: 800 to 900 with the cart here switches from bar
    // to summary and emits layoutChanged.
    const Layout before = layout();
    m_windowWidth = width;
    Q_EMIT windowWidthChanged();
    if (!(layout() == before))
        Q_EMIT layoutChanged();
}

void MenuController::add(int index)
{
    // Without a state, or for an index outside the menu, nothing happens.
    if (m_state && index >= 0 && index < m_kitchen.dishes().size())
        m_state->addDish(m_kitchen.dishes().at(index), m_kitchen);
}

void MenuController::remove(int index)
{
    if (m_state && index >= 0 && index < m_kitchen.dishes().size())
        m_state->removeDish(m_kitchen.dishes().at(index));
}

void MenuController::refresh()
{
    if (!m_state)
        return;
    QList<int> counts;
    counts.reserve(m_kitchen.dishes().size());
    for (const Dish &dish : m_kitchen.dishes())
        counts.append(m_state->countOf(dish.id()));
    const std::optional<Kitchen> cartKitchen = m_state->cartKitchen();
    // An empty cart is not "here", even if the state still reports a cart kitchen.
    const bool here = m_state->itemCount() >= 1 && cartKitchen && cartKitchen->id() == m_kitchen.id();
    // Nothing changed, so no signals are emitted.
    if (counts == m_counts && here == m_cartHere)
        return;
    // Taken before m_cartHere changes, since showsBar, showsSummary and listWidth all read it.
    const Layout before = layout();
    m_counts = std::move(counts);
    m_cartHere = here;
    Q_EMIT cartChanged();
    if (!(layout() == before))
        Q_EMIT layoutChanged();
}

// Wraps each Dish in a QVariant so QML receives the menu as a list of dish values.
QVariantList MenuController::dishValues() const
{
    QVariantList values;
    values.reserve(m_kitchen.dishes().size());
    for (const Dish &dish : m_kitchen.dishes())
        values.append(QVariant::fromValue(dish));
    return values;
}
