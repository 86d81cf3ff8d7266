#pragma once

#include "market/money.h"

#include <QString>

/// An amount of dollars as payment codes write it: exactly two decimals and a point, no sign, no separator
/// (7.50, 12.00; 0.125 gives 0.13). It rounds like the amounts on screen, so code and screen never disagree.
inline QString paymentAmountText(double usd)
{
    return QString::number(roundHalfAway(usd * 100) / 100, 'f', 2);
}
