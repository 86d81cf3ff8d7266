/*
 * Builds the trip-share message: eight newline-joined lines naming the partner, city, UTC time,
 * location and recipient. Each free-text value goes through oneLine so the count of lines holds,
 * and isoUtc writes the time.
 */
#include "cambodiarules.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

// A line break inside a value would give the recipient a line that is not one of the eight.
QString oneLine(const QString &value)
{
    // A CRLF pair is matched first, as one break, so it becomes a single space rather than two.
    static const QRegularExpression lineBreak(u"\\r\\n|[\\n\\r\\v\\f\\x{85}\\x{2028}\\x{2029}]"_s);
    QString flat = value;
    return flat.replace(lineBreak, u" "_s);
}

// 2025-03-01T07:05:09.250Z; three more digits where the microseconds are not zero.
QString isoUtc(std::chrono::sys_time<std::chrono::microseconds> time)
{
    using namespace std::chrono;
    const sys_days day = floor<days>(time);
    const year_month_day date(day);
    const hh_mm_ss clock(time - day);
    const auto fraction = clock.subseconds().count();
    QString text = QString::asprintf("%04d-%02u-%02uT%02d:%02d:%02d.%03d", int(date.year()), unsigned(date.month()),
        unsigned(date.day()), int(clock.hours().count()), int(clock.minutes().count()), int(clock.seconds().count()),
        int(fraction / 1000));
    // Example: 250123 µs past the second writes ".250" then "123"; 250000 µs stops at ".250".
    if (fraction % 1000 != 0)
        text += QString::asprintf("%03d", int(fraction % 1000));
    return text + u'Z';
}

} // namespace

QString CambodiaRules::shareText(std::chrono::sys_time<std::chrono::microseconds> time, const QString &recipient,
    const QString &city, std::optional<double> lat, std::optional<double> lng,
    const std::optional<RidePartner> &partner)
{
    // Takes a getter of RidePartner; without a partner each of the four partner lines reads "-".
    const auto ofPartner = [&partner](const QString &(RidePartner::*field)() const) {
        return partner ? oneLine(((*partner).*field)()) : u"-"_s;
    };
    // Both coordinates are needed, each with five decimals; one missing makes the line
    // "unavailable".
    const QString location
        = lat && lng ? QString::number(*lat, 'f', 5) + u", "_s + QString::number(*lng, 'f', 5) : u"unavailable"_s;
    return QStringList {
        u"Orvo live trip "_s + ofPartner(&RidePartner::id),
        u"Driver: "_s + ofPartner(&RidePartner::nameEn),
        u"Plate: "_s + ofPartner(&RidePartner::plate),
        u"Staff ID: "_s + ofPartner(&RidePartner::staffId),
        u"City: "_s + oneLine(city),
        u"Time: "_s + isoUtc(time),
        u"Location: "_s + location,
        u"For: "_s + oneLine(recipient),
    }
        .join(u'\n');
}
