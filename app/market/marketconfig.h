#pragma once

#include "core/enums.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include <optional>

/// @brief A city a delivery can go to.
class City
{
    Q_GADGET
    QML_VALUE_TYPE(city)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString nameKm READ nameKm CONSTANT)
    Q_PROPERTY(QString nameEn READ nameEn CONSTANT)
    Q_PROPERTY(double lat READ lat CONSTANT)
    Q_PROPERTY(double lng READ lng CONSTANT)

public:
    City() = default;
    City(const QString &id, const QString &nameKm, const QString &nameEn, double lat, double lng)
        : m_id(id)
        , m_nameKm(nameKm)
        , m_nameEn(nameEn)
        , m_lat(lat)
        , m_lng(lng)
    {
    }

    const QString &id() const { return m_id; }
    const QString &nameKm() const { return m_nameKm; }
    const QString &nameEn() const { return m_nameEn; }
    double lat() const { return m_lat; }
    double lng() const { return m_lng; }

private:
    QString m_id;
    QString m_nameKm;
    QString m_nameEn;
    double m_lat = 0;
    double m_lng = 0;
};

/// @brief A way to pay: a bank app (KHQR), a card, or cash.
class PaymentRail
{
    Q_GADGET
    QML_VALUE_TYPE(paymentRail)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString labelKm READ labelKm CONSTANT)
    Q_PROPERTY(QString labelEn READ labelEn CONSTANT)
    Q_PROPERTY(RailKind kind READ kind CONSTANT)
    Q_PROPERTY(QString khqrAccount READ khqrAccountText CONSTANT)
    Q_PROPERTY(QString bankName READ bankNameText CONSTANT)

public:
    PaymentRail() = default;
    PaymentRail(const QString &id, const QString &labelKm, const QString &labelEn, RailKind kind,
        const std::optional<QString> &khqrAccount, const std::optional<QString> &bankName)
        : m_id(id)
        , m_labelKm(labelKm)
        , m_labelEn(labelEn)
        , m_kind(kind)
        , m_khqrAccount(khqrAccount)
        , m_bankName(bankName)
    {
    }

    const QString &id() const { return m_id; }
    const QString &labelKm() const { return m_labelKm; }
    const QString &labelEn() const { return m_labelEn; }
    RailKind kind() const { return m_kind; }
    const std::optional<QString> &khqrAccount() const { return m_khqrAccount; }
    const std::optional<QString> &bankName() const { return m_bankName; }

private:
    QString khqrAccountText() const { return m_khqrAccount.value_or(QString()); }
    QString bankNameText() const { return m_bankName.value_or(QString()); }

    QString m_id;
    QString m_labelKm;
    QString m_labelEn;
    RailKind m_kind = RailKind::khqr;
    std::optional<QString> m_khqrAccount;
    std::optional<QString> m_bankName;
};

/// @brief A regular kind of vehicle that rides, rentals and sales are priced for.
class VehicleOffer
{
    Q_GADGET
    QML_VALUE_TYPE(vehicleOffer)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString nameKm READ nameKm CONSTANT)
    Q_PROPERTY(QString nameEn READ nameEn CONSTANT)
    Q_PROPERTY(double fare READ fare CONSTANT)

public:
    VehicleOffer() = default;
    VehicleOffer(const QString &id, const QString &nameKm, const QString &nameEn, double fare,
        std::optional<double> rentPrice, std::optional<double> salePrice)
        : m_id(id)
        , m_nameKm(nameKm)
        , m_nameEn(nameEn)
        , m_fare(fare)
        , m_rentPrice(rentPrice)
        , m_salePrice(salePrice)
    {
    }

    const QString &id() const { return m_id; }
    const QString &nameKm() const { return m_nameKm; }
    const QString &nameEn() const { return m_nameEn; }
    double fare() const { return m_fare; }
    std::optional<double> rentPrice() const { return m_rentPrice; }
    std::optional<double> salePrice() const { return m_salePrice; }
    /// The rent price, or the fare plus 4 where the table gives none.
    double rentPriceOrDefault() const { return m_rentPrice.value_or(m_fare + 4); }
    /// The sale price, or 400 fares where the table gives none.
    double salePriceOrDefault() const { return m_salePrice.value_or(m_fare * 400); }

private:
    QString m_id;
    QString m_nameKm;
    QString m_nameEn;
    double m_fare = 0;
    std::optional<double> m_rentPrice;
    std::optional<double> m_salePrice;
};

/// @brief Everything particular to the one market the app serves: Cambodia.
class MarketConfig
{
public:
    static inline const QString country = QStringLiteral("KH");
    static inline const QString defaultCityId = QStringLiteral("phnom_penh");
    static constexpr int currencyNumeric = 840;
    static constexpr double khrPerUsd = 4100.0;
    static inline const QString rielSign = QStringLiteral("៛");
    static inline const QString merchantName = QStringLiteral("ORVO");
    static inline const QString defaultRailId = QStringLiteral("aba");

    static const QList<City> &cities();
    static const QList<PaymentRail> &rails();
    static const QList<VehicleOffer> &vehicles();

    /// The city with this id; none for an id outside the table.
    static std::optional<City> city(const QString &id);
    /// The rail with this id, or the first rail (aba) for an id outside the table.
    static const PaymentRail &railById(const QString &id);
    static const QList<VehicleOffer> &regularVehicles();
};
