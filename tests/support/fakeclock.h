#pragma once

#include "platform/clock.h"

#include <QTimeZone>

/// @brief A clock that stands still until a test moves it. Local time is UTC plus a fixed offset.
class FakeClock final : public Clock
{
public:
    explicit FakeClock(QDateTime utc = QDateTime(QDate(2026, 3, 7), QTime(9, 5), QTimeZone::utc()),
        int localOffsetSeconds = 7 * 3600)
        : m_utc(utc.toUTC())
        , m_offset(localOffsetSeconds)
    {
    }

    QDateTime nowUtc() const override { return m_utc; }
    QDateTime nowLocal() const override { return m_utc.toOffsetFromUtc(m_offset); }

    void setUtc(const QDateTime &utc) { m_utc = utc.toUTC(); }
    void advance(std::chrono::milliseconds by) { m_utc = m_utc.addMSecs(by.count()); }

private:
    QDateTime m_utc;
    int m_offset;
};
