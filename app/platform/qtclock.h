/*
 * A Clock that reads the system time, in UTC and local time.
 */
#pragma once

#include "clock.h"

/// @brief The system clock.
class QtClock final : public Clock
{
public:
    QDateTime nowUtc() const override { return QDateTime::currentDateTimeUtc(); }
    QDateTime nowLocal() const override { return QDateTime::currentDateTime(); }
};
