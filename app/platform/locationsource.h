#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

/// @brief The device's location service, with its permission.
class LocationSource
{
public:
    struct Fix
    {
        double lat = 0;
        double lng = 0;
    };
    /// A fix, or none with an error code ("denied", "unavailable", "timeout").
    using Done = std::function<void(std::optional<Fix> fix, const QString &error)>;

    virtual ~LocationSource() = default;
    virtual void requestFix(QObject *context, Done done) = 0;
};
