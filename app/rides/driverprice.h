#pragma once

#include <QString>

#include <optional>

/// The price typed in an offer card's driver-price field, or none when the text is no finite decimal number.
/// Blanks around it are ignored; a point separates the decimals (a comma does not), and a leading sign and an
/// exponent are accepted: " 2.50 ", "+3", ".5", "-0", "1e2".
std::optional<double> readDriverPrice(const QString &text);
