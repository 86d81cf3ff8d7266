#pragma once

#include <QDateTime>

/// @brief The current time. Order ids use UTC; working hours use the local clock.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime nowUtc() const = 0;
    virtual QDateTime nowLocal() const = 0;
};
