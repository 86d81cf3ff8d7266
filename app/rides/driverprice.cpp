#include "driverprice.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

std::optional<double> readDriverPrice(const QString &text)
{
    // The number's shape is checked first: the C locale's reader would take "2,50" as 250 (a group separator),
    // and "inf" or "nan" as numbers.
    static const QRegularExpression decimal(u"^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"_s);
    const QString trimmed = text.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    // Too large for a double ("1e400", ten thousand digits) reads as infinity or not at all.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
