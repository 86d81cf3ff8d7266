/*
 * Declares the catalogue's value types and its access points. Dish and Kitchen are immutable
 * gadgets: every property is read-only and CONSTANT, and each is set once by the constructor. QML
 * registers them as value types named dish and kitchen, so they pass into QML by value. A Kitchen
 * owns its dishes as a QList<Dish>. Catalog gives the fixed list either at once or, through load,
 * after loadDelay on a Scheduler.
 */
#pragma once

#include "platform/scheduler.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include <functional>

/// @brief One dish of a kitchen's menu.
class Dish
{
    // A gadget rather than a QObject, so dishes copy freely and MenuController can wrap them in
    // QVariant.
    Q_GADGET
    QML_VALUE_TYPE(dish)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString nameKm READ nameKm CONSTANT)
    Q_PROPERTY(QString nameEn READ nameEn CONSTANT)
    Q_PROPERTY(QString descKm READ descKm CONSTANT)
    Q_PROPERTY(QString descEn READ descEn CONSTANT)
    Q_PROPERTY(double priceUsd READ priceUsd CONSTANT)

public:
    // QML value types and QVariant need a default-constructible type; it leaves the strings empty
    // and the price 0.
    Dish() = default;
    // The price is in dollars. FoodText's dishPriceText derives the riel figure from it at display
    // time.
    Dish(const QString &id, const QString &nameKm, const QString &nameEn, const QString &descKm,
        const QString &descEn, double priceUsd)
        : m_id(id)
        , m_nameKm(nameKm)
        , m_nameEn(nameEn)
        , m_descKm(descKm)
        , m_descEn(descEn)
        , m_priceUsd(priceUsd)
    {
    }

    // The id keys the state's cart counts (countOf) and must be unique within the catalogue.
    const QString &id() const { return m_id; }
    const QString &nameKm() const { return m_nameKm; }
    const QString &nameEn() const { return m_nameEn; }
    const QString &descKm() const { return m_descKm; }
    const QString &descEn() const { return m_descEn; }
    // Used directly by dishPriceText, and by cart totals in dollars.
    double priceUsd() const { return m_priceUsd; }

private:
    QString m_id;
    QString m_nameKm;
    QString m_nameEn;
    QString m_descKm;
    QString m_descEn;
    double m_priceUsd = 0;
};

/// @brief A kitchen that delivers food, with its menu.
class Kitchen
{
    // Copied by value into models and QML. Every copy carries its own list of dishes.
    Q_GADGET
    QML_VALUE_TYPE(kitchen)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString cityId READ cityId CONSTANT)
    Q_PROPERTY(QString nameKm READ nameKm CONSTANT)
    Q_PROPERTY(QString nameEn READ nameEn CONSTANT)
    Q_PROPERTY(QString areaKm READ areaKm CONSTANT)
    Q_PROPERTY(QString areaEn READ areaEn CONSTANT)
    Q_PROPERTY(double lat READ lat CONSTANT)
    Q_PROPERTY(double lng READ lng CONSTANT)
    Q_PROPERTY(int minutes READ minutes CONSTANT)
    Q_PROPERTY(double deliveryUsd READ deliveryUsd CONSTANT)
    Q_PROPERTY(double rating READ rating CONSTANT)
    Q_PROPERTY(QList<Dish> dishes READ dishes CONSTANT)
    Q_PROPERTY(int opensHour READ opensHour CONSTANT)
    Q_PROPERTY(int closesHour READ closesHour CONSTANT)
    Q_PROPERTY(int replySeconds READ replySeconds CONSTANT)

public:
    // A default Kitchen has an empty id and no dishes. MenuController starts with one until
    // setKitchen is called.
    Kitchen() = default;
    // Arguments follow the field order below. The table in catalog.cpp passes them positionally.
    Kitchen(const QString &id, const QString &cityId, const QString &nameKm, const QString &nameEn,
        const QString &areaKm, const QString &areaEn, double lat, double lng, int minutes, double deliveryUsd,
        double rating, const QList<Dish> &dishes, int opensHour, int closesHour, int replySeconds)
        : m_id(id)
        , m_cityId(cityId)
        , m_nameKm(nameKm)
        , m_nameEn(nameEn)
        , m_areaKm(areaKm)
        , m_areaEn(areaEn)
        , m_lat(lat)
        , m_lng(lng)
        , m_minutes(minutes)
        , m_deliveryUsd(deliveryUsd)
        , m_rating(rating)
        , m_dishes(dishes)
        , m_opensHour(opensHour)
        , m_closesHour(closesHour)
        , m_replySeconds(replySeconds)
    {
    }

    // The key used by kitchenById, by KitchenListModel to match rows, and by hoursFor and
    // replySecondsFor.
    const QString &id() const { return m_id; }
    const QString &cityId() const { return m_cityId; }
    const QString &nameKm() const { return m_nameKm; }
    const QString &nameEn() const { return m_nameEn; }
    const QString &areaKm() const { return m_areaKm; }
    const QString &areaEn() const { return m_areaEn; }
    // In degrees. deskKitchens passes lat and lng to KivoState::covers for the radius test.
    double lat() const { return m_lat; }
    double lng() const { return m_lng; }
    // Shown by kitchenLine with a minutes suffix.
    int minutes() const { return m_minutes; }
    // In dollars, formatted by moneyUsd in kitchenLine.
    double deliveryUsd() const { return m_deliveryUsd; }
    double rating() const { return m_rating; }
    // In menu order. MenuController's add and remove index into this list.
    const QList<Dish> &dishes() const { return m_dishes; }
    int opensHour() const { return m_opensHour; }
    // Exclusive, as isWorkingHour reads it: hours from opensHour up to but not including
    // closesHour count.
    int closesHour() const { return m_closesHour; }
    // The fallback reply time when a thread has no measured delays.
    int replySeconds() const { return m_replySeconds; }

private:
    QString m_id;
    QString m_cityId;
    QString m_nameKm;
    QString m_nameEn;
    QString m_areaKm;
    QString m_areaEn;
    double m_lat = 0;
    double m_lng = 0;
    int m_minutes = 0;
    double m_deliveryUsd = 0;
    double m_rating = 0;
    QList<Dish> m_dishes;
    // These defaults, 8 and 21, match hoursFor's fallback for unknown keys.
    int m_opensHour = 8;
    int m_closesHour = 21;
    // Zero for a default kitchen; it reads as a fast reply of 0 minutes.
    int m_replySeconds = 0;
};

/// @brief The kitchen catalogue. It is constant, but handed out after a short wait like a remote one would be.
class Catalog
{
public:
    // The wait that Catalog::load puts between the call and the delivery.
    static constexpr std::chrono::milliseconds loadDelay { 420 };

    /// The five kitchens, in catalogue order, at once: for lookups that must not wait (cart totals).
    static const QList<Kitchen> &kitchens();
    /// The kitchen with this id, or nullptr.
    static const Kitchen *kitchenById(const QString &id);

    /// Delivers the kitchens after the load delay, unless @p context is gone by then. Each call waits again.
    static Scheduler::TaskId load(Scheduler &scheduler, QObject *context,
        std::function<void(const QList<Kitchen> &)> done);
};
