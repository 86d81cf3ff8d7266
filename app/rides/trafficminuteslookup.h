#pragma once

#include "core/records.h"
#include "core/statebound.h"

#include <QObject>
#include <QtQmlIntegration>

#include <optional>

/// @brief The driving-minutes line's own lookup: asks the route server once, when QML has made the line (or, if
/// it was inactive then, when it first becomes active), with the points it has then, and keeps the minutes that
/// come back. A failed lookup leaves it unknown; an answer that arrives after the line is gone is dropped.
class TrafficMinutesLookup : public StateBound<QObject>
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(TripFix origin READ origin WRITE setOrigin NOTIFY pointsChanged)
    Q_PROPERTY(TripFix destination READ destination WRITE setDestination NOTIFY pointsChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool known READ known NOTIFY minutesChanged)
    /// Zero while unknown.
    Q_PROPERTY(int minutes READ minutes NOTIFY minutesChanged)

public:
    explicit TrafficMinutesLookup(QObject *parent = nullptr);

    const TripFix &origin() const { return m_origin; }
    void setOrigin(const TripFix &point);
    const TripFix &destination() const { return m_destination; }
    void setDestination(const TripFix &point);
    bool active() const { return m_active; }
    void setActive(bool active);
    bool known() const { return m_minutes.has_value(); }
    int minutes() const { return m_minutes.value_or(0); }

    void componentComplete() override;
    /// Starts the one lookup; later calls, and calls while inactive or without a state, do nothing.
    void load();

Q_SIGNALS:
    void pointsChanged();
    void activeChanged();
    void minutesChanged();

private:
    void refresh() override { }
    void loadSoon();

    TripFix m_origin;
    TripFix m_destination;
    bool m_active = true;
    bool m_completed = false;
    bool m_asked = false;
    std::optional<int> m_minutes;
};
