// The store's getters that turn the current order (a food cart or a booking) into sums.

#include "core/state.h"
#include "money.h"

using namespace Qt::Literals::StringLiterals;

std::optional<Kitchen> KivoState::cartKitchen() const
{
    for (const Kitchen &kitchen : Catalog::kitchens()) {
        for (const Dish &dish : kitchen.dishes()) {
            if (countOf(dish.id()) > 0)
                return kitchen;
        }
    }
    return std::nullopt;
}

int KivoState::itemCount() const
{
    int count = 0;
    for (const CartLine &line : m_cart)
        count += line.count;
    return count;
}

double KivoState::subtotalUsd() const
{
    double sum = 0;
    for (const Kitchen &kitchen : Catalog::kitchens()) {
        for (const Dish &dish : kitchen.dishes()) {
            const int count = countOf(dish.id());
            if (count > 0)
                sum += dish.priceUsd() * count;
        }
    }
    return sum;
}

double KivoState::deliveryUsd() const
{
    const std::optional<Kitchen> kitchen = cartKitchen();
    return kitchen ? kitchen->deliveryUsd() : 0;
}

double KivoState::saleUsd() const
{
    if (itemCount() > 0)
        return subtotalUsd() + deliveryUsd();
    return m_booking ? m_booking->amountUsd() : 0;
}

double KivoState::feeUsd() const
{
    return saleFeeUsd(saleUsd());
}

double KivoState::totalUsd() const
{
    // In doubles: whole cents add exactly below 2^53, and a sale beyond a qint64 (a huge driver price) stays finite.
    return (roundHalfAway(saleUsd() * 100) + roundHalfAway(feeUsd() * 100)) / 100;
}

bool KivoState::hasPayable() const
{
    return itemCount() >= 1 || m_booking.has_value();
}

QString KivoState::payableLabel() const
{
    QString label;
    if (itemCount() >= 1) {
        if (const std::optional<Kitchen> kitchen = cartKitchen())
            label = kitchen->nameEn();
    } else if (m_booking) {
        label = m_booking->title();
    }
    return label.isEmpty() ? u"Orvo"_s : label;
}
