/*
 * Builds the store, supplies it to QML as a singleton and defines its language, radius, note,
 * rail, booking and cart-clearing setters. A setter that assigns a value emits changed() once.
 * setRadius can return without changing anything, and then it emits nothing.
 */
#include "state.h"

#include "kivoscope.h"
#include "platform/clock.h"

#include <QJSEngine>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

KivoState::KivoState(const Platform &platform, QObject *parent)
    : QObject(parent)
    , m_platform(platform)
{
}

KivoState *KivoState::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    // KivoScope looks up the state registered for this engine; a missing one aborts through qFatal
    // instead of handing QML a null singleton.
    KivoState *state = KivoScope::stateFor(qmlEngine);
    if (!state)
        qFatal("No KivoState was provided for this QML engine (KivoScope::provide)");
    // The process owns the state; QML must never collect it.
    QJSEngine::setObjectOwnership(state, QJSEngine::CppOwnership);
    return state;
}

void KivoState::toggleLocale()
{
    // The toggle reads lang(), so any code other than "km" counts as English and switches to "km".
    m_languageCode = lang() == LocaleCode::km ? u"en"_s : u"km"_s;
    Q_EMIT changed();
}

LocaleCode KivoState::lang() const
{
    return m_languageCode == u"km" ? LocaleCode::km : LocaleCode::en;
}

void KivoState::setRadius(double value)
{
    if (!std::isfinite(value))
        return;
    // Out-of-range values are pinned rather than refused, e.g. 150 becomes 101 and 0.5 becomes 1.
    const double clamped = std::clamp(value, 1.0, 101.0);
    // 10.01 − 10 is a hair below 0.01 in binary; a step of 0.01 still counts as a change.
    if (std::abs(clamped - m_radiusKm) < 0.01 - 1e-9)
        return;
    m_radiusKm = clamped;
    Q_EMIT changed();
}

void KivoState::setNote(const QString &text)
{
    m_note = text;
    Q_EMIT changed();
}

void KivoState::setRail(const QString &id)
{
    m_railId = id;
    Q_EMIT changed();
}

void KivoState::setBooking(const Booking &booking)
{
    // A booking and a food cart are never pending together; addDish resets the booking in turn.
    m_cart.clear();
    m_booking = booking;
    m_ridePartner.reset();
    Q_EMIT changed();
}

void KivoState::clearCart()
{
    m_cart.clear();
    m_booking.reset();
    m_ridePartner.reset();
    m_note.clear();
    // Clearing also puts the rail back to the market default and empties the note.
    m_railId = MarketConfig::defaultRailId;
    Q_EMIT changed();
}

QString KivoState::newOrderId() const
{
    // Ids take the UTC month, day, hour and minute, e.g. 14:05 UTC on 3 March gives "KVO03031405".
    return u"KVO"_s + m_platform.clock->nowUtc().toString(u"MMddHHmm"_s);
}
