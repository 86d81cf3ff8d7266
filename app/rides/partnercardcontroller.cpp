#include "partnercardcontroller.h"

#include "sellers/itemphotoprovider.h"

#include <QQmlEngine>

#include <tuple>

const QByteArray &partnerPortrait()
{
    static const QByteArray portrait = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
    return portrait;
}

PartnerCardController::PartnerCardController(QObject *parent)
    : StateBound(parent)
{
}

void PartnerCardController::stateAttached()
{
    // The details panel's loader completes the card before the pay screen's controller has matched the ride, and
    // that match does not notify. Matching again keeps the partner the state holds when it is the same one.
    if (m_state)
        m_state->syncRideMatch();
    refresh();
}

void PartnerCardController::report(const QString &code)
{
    if (!m_state)
        return;
    // A press that lands after the last partner went (or with a code the state refuses) records nothing, and
    // the rider is not told that it did.
    const qsizetype before = m_state->reports().size();
    m_state->fileSafetyReport(code);
    if (m_state->reports().size() > before)
        Q_EMIT reported();
}

void PartnerCardController::refresh()
{
    const std::optional<RidePartner> partner = m_state ? m_state->ridePartner() : std::nullopt;
    const QString id = partner ? partner->id() : QString();
    const QString name = partner ? partner->nameFor(m_state->languageCode()) : QString();
    const QString plate = partner ? partner->plate() : QString();
    const QString staffId = partner ? partner->staffId() : QString();
    const QByteArray photo = !partner     ? QByteArray()
        : partner->photoBytes().isEmpty() ? partnerPortrait()
                                          : partner->photoBytes();
    if (std::tie(id, name, plate, staffId) == std::tie(m_partnerId, m_name, m_plate, m_staffId)
        && photo.constData() == m_photo.constData())
        return;
    m_partnerId = id;
    m_name = name;
    m_plate = plate;
    m_staffId = staffId;
    m_photo = photo;
    PhotoStore *store = ItemPhotoProvider::storeOf(qmlEngine(this));
    m_photoKey = store ? store->keyFor(m_photo) : QString();
    Q_EMIT changed();
}
