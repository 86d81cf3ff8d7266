#include "qtlocationsource.h"

#include "scheduler.h"

#include <QGeoPositionInfoSource>
#include <QPointer>

// Qt 6.4 has no permission API; QT_CONFIG names the feature only from 6.5 on, so it is read inside.
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <QCoreApplication>
#include <QPermissions>
#if QT_CONFIG(permissions)
#define ORVO_LOCATION_PERMISSION 1
#endif
#endif

#include <memory>

using namespace Qt::Literals::StringLiterals;

QtLocationSource::QtLocationSource(Scheduler *scheduler, QObject *parent)
    : QtLocationSource(
        scheduler, [](QObject *owner) { return QGeoPositionInfoSource::createDefaultSource(owner); },
        &QtLocationSource::askPlatformPermission, parent)
{
}

QtLocationSource::QtLocationSource(
    Scheduler *scheduler, SourceMaker makeSource, PermissionStep permission, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_makeSource(std::move(makeSource))
    , m_permission(std::move(permission))
{
}

void QtLocationSource::askPlatformPermission(QObject *context, std::function<void(bool granted)> answer)
{
#ifdef ORVO_LOCATION_PERMISSION
    QLocationPermission permission;
    permission.setAccuracy(QLocationPermission::Precise);
    if (qApp->checkPermission(permission) == Qt::PermissionStatus::Granted)
        return answer(true);
    // Asked once: a refusal now, or one given for ever before, means no location.
    qApp->requestPermission(permission, context, [answer = std::move(answer)](const QPermission &result) {
        answer(result.status() == Qt::PermissionStatus::Granted);
    });
#else
    Q_UNUSED(context);
    answer(true);
#endif
}

void QtLocationSource::requestFix(QObject *context, Done done)
{
    const QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    const auto end = [guard, guarded, done = std::move(done)](std::optional<Fix> fix, const QString &error) {
        if (!guarded || guard)
            done(fix, error);
    };

    QGeoPositionInfoSource *source = m_makeSource(this);
    if (!source)
        return end(std::nullopt, u"unavailable"_s);
    // A source without a method to offer is a location service switched off.
    if (source->supportedPositioningMethods() == QGeoPositionInfoSource::NoPositioningMethods) {
        delete source;
        return end(std::nullopt, u"unavailable"_s);
    }
    const QPointer<QGeoPositionInfoSource> held(source);
    m_permission(this, [this, held, end](bool granted) {
        if (!held)
            return end(std::nullopt, u"unavailable"_s);
        if (!granted) {
            held->deleteLater();
            return end(std::nullopt, u"denied"_s);
        }
        locate(held, end);
    });
}

void QtLocationSource::locate(
    QGeoPositionInfoSource *source, const std::function<void(std::optional<Fix>, const QString &)> &end)
{
    // The first of the fix, the source's error and the time limit ends the request; the others find it over.
    auto over = std::make_shared<bool>(false);
    auto timer = std::make_shared<Scheduler::TaskId>(0);
    const auto finish = [this, source, over, timer, end](std::optional<Fix> fix, const QString &error) {
        if (*over)
            return;
        *over = true;
        m_scheduler->cancel(*timer);
        source->disconnect(this);
        source->stopUpdates();
        source->deleteLater();
        end(fix, error);
    };

    QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, this, [finish](const QGeoPositionInfo &info) {
        if (info.isValid() && info.coordinate().isValid())
            finish(Fix { info.coordinate().latitude(), info.coordinate().longitude() }, QString());
        else
            finish(std::nullopt, u"unavailable"_s);
    });
    QObject::connect(
        source, &QGeoPositionInfoSource::errorOccurred, this, [finish](QGeoPositionInfoSource::Error error) {
            finish(std::nullopt, error == QGeoPositionInfoSource::UpdateTimeoutError ? u"timeout"_s : u"unavailable"_s);
        });
    *timer = m_scheduler->after(fixTimeLimit, source, [finish] { finish(std::nullopt, u"timeout"_s); });

    // Every method the source has, satellites included: the most precise fix it can give.
    source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    source->requestUpdate(int(fixTimeLimit.count()));
}
