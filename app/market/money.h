#pragma once

#include <QString>

/// Rounds to a whole number, halves away from zero, as a person reading the decimal amount would:
/// 1.005 × 100 is 100.49999999999999 in binary and still rounds to 101.
double roundHalfAway(double value);

/// Whole cents of a dollar amount, halves away from zero.
qint64 centsOf(double usd);

/// "$" and the amount with exactly two decimals, no thousands separator: $2.50, $12000.00.
QString moneyUsd(double usd);

/// "៛" and the amount in riel (4100 a dollar), whole, no separators: $2.50 gives ៛10250.
QString moneyKhr(double usd);

/// The 5 % service fee on a sale, in whole cents; 0 for a sale that is not above 0.
double saleFeeUsd(double saleUsd);
