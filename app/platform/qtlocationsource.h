#pragma once

#include "locationsource.h"

#include <chrono>
#include <functional>

class QGeoPositionInfoSource;
class Scheduler;

/// @brief The device's location through Qt Positioning: one fix per request, or none, without a word to the user.
///
/// No source, a service that is switched off, a refused permission, an error from the source, or no fix within
/// fixTimeLimit all end in none. The time limit runs on the scheduler, so a source that never answers cannot hold
/// a request open.
class QtLocationSource final : public QObject, public LocationSource
{
public:
    /// Makes a position source for one request, or null when the platform has none.
    using SourceMaker = std::function<QGeoPositionInfoSource *(QObject *parent)>;
    /// Calls back with whether the app may read the location, asking the user at most once.
    using PermissionStep = std::function<void(QObject *context, std::function<void(bool granted)> answer)>;

    static constexpr std::chrono::milliseconds fixTimeLimit { 8000 };

    /// The platform's default source and its permission.
    explicit QtLocationSource(Scheduler *scheduler, QObject *parent = nullptr);
    QtLocationSource(
        Scheduler *scheduler, SourceMaker makeSource, PermissionStep permission, QObject *parent = nullptr);

    void requestFix(QObject *context, Done done) override;

    /// The platform's location permission. Qt 6.5 brought the permission API; before it the location service
    /// asks by itself where it asks at all.
    static void askPlatformPermission(QObject *context, std::function<void(bool granted)> answer);

private:
    void locate(QGeoPositionInfoSource *source, const std::function<void(std::optional<Fix>, const QString &)> &end);

    Scheduler *m_scheduler;
    SourceMaker m_makeSource;
    PermissionStep m_permission;
};
