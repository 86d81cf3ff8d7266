/*
 * Turns the screen's kind into its title, explanation and radius line in the state's language. It
 * also turns a card's order into a Booking made current in the shared state, followed by
 * payRequested(). refresh recomputes the three texts and is also called when the kind changes.
 */
#include "bookcontroller.h"

#include "food/foodtext.h"
#include "market/marketconfig.h"

using namespace Qt::Literals::StringLiterals;

BookController::BookController(QObject *parent)
    : StateBound(parent)
{
}

void BookController::setKind(const QString &kind)
{
    // An unchanged kind returns early, so setting the same value again emits nothing.
    if (kind == m_kind)
        return;
    m_kind = kind;
    Q_EMIT kindChanged();
    refresh();
}

QVariantList BookController::vehicles()
{
    QVariantList values;
    for (const VehicleOffer &offer : MarketConfig::regularVehicles())
        values.append(QVariant::fromValue(offer));
    return values;
}

QString BookController::titleFor(const QString &kind, bool km)
{
    // Kinds are compared exactly: "Ride" or an unknown kind gets an empty title and body.
    if (kind == u"ride")
        return km ? u"ជិះ"_s : u"Rides"_s;
    if (kind == u"rent")
        return km ? u"ជួលយាន"_s : u"Rent"_s;
    if (kind == u"send")
        return km ? u"ផ្ញើអ្វីក៏បាន"_s : u"Send anything"_s;
    return QString();
}

QString BookController::bodyFor(const QString &kind, bool km)
{
    if (kind == u"ride") {
        return km ? u"ការជិះផ្គូផ្គងជាមួយអ្នកបើកកម្ពុជាឯករាជ្យ។ Orvo មិនកាន់កាប់យានទេ។ "
                    u"តម្លៃបង្ហាញមុន ហើយមិនបញ្ចុះក្រោយពេលអ្នកជិះយល់ព្រម។"_s
                  : u"Rides match independent Cambodian partners. Orvo does not own the vehicles. The fare is shown "
                    u"up front and is not discounted after you accept it."_s;
    }
    if (kind == u"rent") {
        return km ? u"ជួល ឬទិញយានដែលម្ចាស់ដាក់ឯង។ Orvo មិនដំណើរការកងយានទេ។"_s
                  : u"Rent or buy a vehicle the owner listed. Orvo does not operate a fleet."_s;
    }
    if (kind == u"send") {
        return km ? u"ផ្ញើកញ្ចប់ ឯកសារ ម្ហូប ឬអ្វីដែលស្របច្បាប់។ អ្នកណាក៏អាចដឹកបាន។"_s
                  : u"Send a parcel, documents, food, or anything legal. Anyone can deliver."_s;
    }
    return QString();
}

QString BookController::rideKey(const QString &offerId)
{
    return u"ride:"_s + offerId;
}

void BookController::orderRide(const QString &offerId, double price)
{
    // An offer id that matches no regular vehicle books nothing and emits nothing.
    for (const VehicleOffer &offer : MarketConfig::regularVehicles()) {
        // The English name in both languages; the offer id is what partner matching reads.
        if (offer.id() == offerId)
            pay(Booking(BookKind::ride, offer.nameEn(), price, offer.id()));
    }
}

void BookController::orderSend(double price)
{
    pay(Booking(BookKind::send, u"Send anything"_s, price, QString()));
}

void BookController::orderRent(const QString &title, double price)
{
    pay(Booking(BookKind::rent, title, price, QString()));
}

void BookController::pay(const Booking &booking)
{
    // Without a bound state nothing is booked and payRequested is not emitted.
    if (!m_state)
        return;
    m_state->setBooking(booking);
    Q_EMIT payRequested();
}

void BookController::refresh()
{
    // With no state bound, the texts default to Khmer and the radius line is empty.
    const bool km = !m_state || m_state->isKhmer();
    QString title = titleFor(m_kind, km);
    QString body = bodyFor(m_kind, km);
    QString radius = m_state ? ::radiusText(m_state->radiusKm(), km) : QString();
    // textsChanged fires only when a text differs. For example, going from kind "" to an unknown
    // kind leaves all three empty and emits nothing.
    if (title == m_title && body == m_body && radius == m_radiusText)
        return;
    m_title = std::move(title);
    m_body = std::move(body);
    m_radiusText = std::move(radius);
    Q_EMIT textsChanged();
}
