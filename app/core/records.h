/*
 * Declares the immutable record values that the state holds and QML reads. Each is a Q_GADGET
 * registered as a QML value type, with read-only CONSTANT properties, a default constructor for
 * QVariant and QML use, and one constructor that sets every field. A change is made by a method
 * that returns a new value (ShopItem::takeDown, FareAsk::allow, DriverProfile::copyWith). Optional
 * photos reach QML as a hasPhoto flag plus bytes that are empty when absent.
 */
#pragma once

#include "enums.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include <optional>

// Records are immutable values: every member is set by the constructor, and a change makes a copy.

/// Image data that may be absent (a built-in picture is shown instead).
using OptionalBytes = std::optional<QByteArray>;

/// @brief A point on the earth in degrees.
class TripFix
{
    // The gadget and value-type macros let QML hold a tripFix by value and read lat and lng; the
    // properties are CONSTANT because no setter exists.
    Q_GADGET
    QML_VALUE_TYPE(tripFix)
    Q_PROPERTY(double lat READ lat CONSTANT)
    Q_PROPERTY(double lng READ lng CONSTANT)

public:
    // The default point is latitude 0, longitude 0, with no flag for absence; where a point may be
    // missing, the state hands out std::optional<TripFix>, as deliveryFix() does.
    TripFix() = default;
    TripFix(double lat, double lng)
        : m_lat(lat)
        , m_lng(lng)
    {
    }

    double lat() const { return m_lat; }
    double lng() const { return m_lng; }

private:
    double m_lat = 0;
    double m_lng = 0;
};

/// @brief One non-food order about to be paid.
class Booking
{
    // kind uses BookKind, registered with Q_ENUM_NS, so QML compares it against named values
    // rather than integers.
    Q_GADGET
    QML_VALUE_TYPE(booking)
    Q_PROPERTY(BookKind kind READ kind CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(double amountUsd READ amountUsd CONSTANT)
    Q_PROPERTY(QString detail READ detail CONSTANT)

public:
    Booking() = default;
    // amountUsd is a plain double in dollars, stored without rounding or a sign check.
    Booking(BookKind kind, const QString &title, double amountUsd, const QString &detail)
        : m_kind(kind)
        , m_title(title)
        , m_amountUsd(amountUsd)
        , m_detail(detail)
    {
    }

    BookKind kind() const { return m_kind; }
    const QString &title() const { return m_title; }
    double amountUsd() const { return m_amountUsd; }
    const QString &detail() const { return m_detail; }

private:
    // A default Booking is a ride with no title, no detail and amount 0.
    BookKind m_kind = BookKind::ride;
    QString m_title;
    double m_amountUsd = 0;
    QString m_detail;
};

/// @brief A business the user opened.
class BusinessListing
{
    Q_GADGET
    QML_VALUE_TYPE(businessListing)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString cityId READ cityId CONSTANT)
    Q_PROPERTY(int opensHour READ opensHour CONSTANT)
    Q_PROPERTY(int closesHour READ closesHour CONSTANT)
    Q_PROPERTY(QString sellerName READ sellerName CONSTANT)
    Q_PROPERTY(QString sellerPhone READ sellerPhone CONSTANT)
    Q_PROPERTY(double lat READ lat CONSTANT)
    Q_PROPERTY(double lng READ lng CONSTANT)

public:
    BusinessListing() = default;
    // The ten arguments are taken in declaration order, with lat and lng last; hours and
    // coordinates are stored without range checks, and nothing requires opensHour to come before
    // closesHour.
    BusinessListing(const QString &id, const QString &kind, const QString &name, const QString &cityId, int opensHour, int closesHour, const QString &sellerName, const QString &sellerPhone, double lat, double lng)
        : m_id(id)
        , m_kind(kind)
        , m_name(name)
        , m_cityId(cityId)
        , m_opensHour(opensHour)
        , m_closesHour(closesHour)
        , m_sellerName(sellerName)
        , m_sellerPhone(sellerPhone)
        , m_lat(lat)
        , m_lng(lng)
    {
    }

    const QString &id() const { return m_id; }
    const QString &kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    const QString &cityId() const { return m_cityId; }
    int opensHour() const { return m_opensHour; }
    int closesHour() const { return m_closesHour; }
    const QString &sellerName() const { return m_sellerName; }
    const QString &sellerPhone() const { return m_sellerPhone; }
    double lat() const { return m_lat; }
    double lng() const { return m_lng; }

private:
    // ShopItem::businessId holds this id, and ShopItemListModel selects items by comparing against
    // it.
    QString m_id;
    QString m_kind;
    QString m_name;
    QString m_cityId;
    // Hours are whole ints, so an opening or closing time on the half hour cannot be expressed.
    int m_opensHour = 0;
    int m_closesHour = 0;
    QString m_sellerName;
    QString m_sellerPhone;
    double m_lat = 0;
    double m_lng = 0;
};

/// @brief An item offered by one of the user's businesses.
class ShopItem
{
    Q_GADGET
    QML_VALUE_TYPE(shopItem)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString businessId READ businessId CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(double priceUsd READ priceUsd CONSTANT)
    Q_PROPERTY(QByteArray photo READ photo CONSTANT)
    Q_PROPERTY(bool takenDown READ takenDown CONSTANT)

public:
    ShopItem() = default;
    // photo is a plain QByteArray, so an item without a picture carries empty bytes rather than an
    // absent value, unlike RidePartner and DriverProfile.
    ShopItem(const QString &id, const QString &businessId, const QString &title, double priceUsd, const QByteArray &photo, bool takenDown)
        : m_id(id)
        , m_businessId(businessId)
        , m_title(title)
        , m_priceUsd(priceUsd)
        , m_photo(photo)
        , m_takenDown(takenDown)
    {
    }

    const QString &id() const { return m_id; }
    const QString &businessId() const { return m_businessId; }
    const QString &title() const { return m_title; }
    double priceUsd() const { return m_priceUsd; }
    const QByteArray &photo() const { return m_photo; }
    bool takenDown() const { return m_takenDown; }

    /// A copy that is no longer offered.
    ShopItem takeDown() const;

private:
    QString m_id;
    QString m_businessId;
    QString m_title;
    double m_priceUsd = 0;
    QByteArray m_photo;
    // Set only through the constructor or takeDown(); ShopItemListModel leaves out items with it
    // set, which is how a take-down removes a row.
    bool m_takenDown = false;
};

/// @brief One message between a customer and a business.
class ChatMessage
{
    // threadKey is the only grouping field: ChatThreadModel keeps messages whose threadKey equals
    // its own exactly, so keys differing only in case form separate threads.
    Q_GADGET
    QML_VALUE_TYPE(chatMessage)
    Q_PROPERTY(QString threadKey READ threadKey CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(bool fromBusiness READ fromBusiness CONSTANT)
    Q_PROPERTY(QDateTime sentAt READ sentAt CONSTANT)

public:
    ChatMessage() = default;
    // fromBusiness marks which side sent the message; false means the customer's side.
    ChatMessage(const QString &threadKey, const QString &text, bool fromBusiness, const QDateTime &sentAt)
        : m_threadKey(threadKey)
        , m_text(text)
        , m_fromBusiness(fromBusiness)
        , m_sentAt(sentAt)
    {
    }

    const QString &threadKey() const { return m_threadKey; }
    const QString &text() const { return m_text; }
    bool fromBusiness() const { return m_fromBusiness; }
    const QDateTime &sentAt() const { return m_sentAt; }

private:
    QString m_threadKey;
    QString m_text;
    bool m_fromBusiness = false;
    // A default-constructed QDateTime is invalid, so a default ChatMessage has no send time.
    QDateTime m_sentAt;
};

/// @brief A vehicle the user listed for rent or sale.
class ListedVehicle
{
    Q_GADGET
    QML_VALUE_TYPE(listedVehicle)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(bool withDriver READ withDriver CONSTANT)
    Q_PROPERTY(double lat READ lat CONSTANT)
    Q_PROPERTY(double lng READ lng CONSTANT)

public:
    ListedVehicle() = default;
    // lat and lng are in degrees like TripFix; VehicleListModel passes them to the state's
    // covers() when coveredOnly is set.
    ListedVehicle(const QString &id, const QString &kind, bool withDriver, double lat, double lng)
        : m_id(id)
        , m_kind(kind)
        , m_withDriver(withDriver)
        , m_lat(lat)
        , m_lng(lng)
    {
    }

    const QString &id() const { return m_id; }
    const QString &kind() const { return m_kind; }
    bool withDriver() const { return m_withDriver; }
    double lat() const { return m_lat; }
    double lng() const { return m_lng; }

private:
    QString m_id;
    QString m_kind;
    bool m_withDriver = false;
    double m_lat = 0;
    double m_lng = 0;
};

/// @brief The signed-in user.
class Session
{
    Q_GADGET
    QML_VALUE_TYPE(session)
    Q_PROPERTY(QString method READ method CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString handle READ handle CONSTANT)

public:
    Session() = default;
    // All three strings are stored as given; nothing here checks that method or handle is
    // non-empty.
    Session(const QString &method, const QString &displayName, const QString &handle)
        : m_method(method)
        , m_displayName(displayName)
        , m_handle(handle)
    {
    }

    const QString &method() const { return m_method; }
    const QString &displayName() const { return m_displayName; }
    const QString &handle() const { return m_handle; }

private:
    QString m_method;
    QString m_displayName;
    QString m_handle;
};

/// @brief A price proposed for one offer card.
class FareAsk
{
    Q_GADGET
    QML_VALUE_TYPE(fareAsk)
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(double appPrice READ appPrice CONSTANT)
    Q_PROPERTY(double driverPrice READ driverPrice CONSTANT)
    Q_PROPERTY(bool allowed READ allowed CONSTANT)

public:
    FareAsk() = default;
    // allow() returns a copy with the same key and both prices and allowed set to true; no method
    // here clears allowed again.
    FareAsk(const QString &key, double appPrice, double driverPrice, bool allowed)
        : m_key(key)
        , m_appPrice(appPrice)
        , m_driverPrice(driverPrice)
        , m_allowed(allowed)
    {
    }

    // key ties the ask to its offer card; two asks with the same key are not merged or compared
    // here.
    const QString &key() const { return m_key; }
    double appPrice() const { return m_appPrice; }
    double driverPrice() const { return m_driverPrice; }
    bool allowed() const { return m_allowed; }

    /// A copy that the user has accepted.
    FareAsk allow() const;

private:
    QString m_key;
    double m_appPrice = 0;
    double m_driverPrice = 0;
    bool m_allowed = false;
};

/// @brief A partner who can take a ride.
class RidePartner
{
    Q_GADGET
    QML_VALUE_TYPE(ridePartner)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString nameKm READ nameKm CONSTANT)
    Q_PROPERTY(QString nameEn READ nameEn CONSTANT)
    Q_PROPERTY(QString plate READ plate CONSTANT)
    Q_PROPERTY(QString staffId READ staffId CONSTANT)
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(bool hasPhoto READ hasPhoto CONSTANT)
    Q_PROPERTY(QByteArray photo READ photoBytes CONSTANT)

public:
    RidePartner() = default;
    // photo is optional: std::nullopt means no picture, which QML sees as hasPhoto false.
    RidePartner(const QString &id, const QString &nameKm, const QString &nameEn, const QString &plate, const QString &staffId, const QString &kind, const OptionalBytes &photo)
        : m_id(id)
        , m_nameKm(nameKm)
        , m_nameEn(nameEn)
        , m_plate(plate)
        , m_staffId(staffId)
        , m_kind(kind)
        , m_photo(photo)
    {
    }

    const QString &id() const { return m_id; }
    const QString &nameKm() const { return m_nameKm; }
    const QString &nameEn() const { return m_nameEn; }
    const QString &plate() const { return m_plate; }
    const QString &staffId() const { return m_staffId; }
    const QString &kind() const { return m_kind; }
    const OptionalBytes &photo() const { return m_photo; }
    bool hasPhoto() const { return m_photo.has_value(); }
    // QML cannot read std::optional, so the photo property goes through photoBytes, which yields
    // empty bytes when absent; present but empty bytes look the same, so QML tests hasPhoto rather
    // than the length.
    QByteArray photoBytes() const { return m_photo.value_or(QByteArray()); }

    /// The Khmer name for "km", the Latin-letter name for any other code.
    Q_INVOKABLE QString nameFor(const QString &languageCode) const;

private:
    QString m_id;
    QString m_nameKm;
    QString m_nameEn;
    QString m_plate;
    QString m_staffId;
    QString m_kind;
    OptionalBytes m_photo;
};

/// @brief The user's own partner profile.
class DriverProfile
{
    Q_GADGET
    QML_VALUE_TYPE(driverProfile)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString vehicleKind READ vehicleKind CONSTANT)
    Q_PROPERTY(bool hasPhoto READ hasPhoto CONSTANT)
    Q_PROPERTY(QByteArray photo READ photoBytes CONSTANT)
    Q_PROPERTY(QString motorRefA READ motorRefA CONSTANT)
    Q_PROPERTY(QString plate READ plate CONSTANT)
    Q_PROPERTY(QString motorRefB READ motorRefB CONSTANT)
    Q_PROPERTY(QString inspectionRef READ inspectionRef CONSTANT)
    Q_PROPERTY(QString domesticCertRef READ domesticCertRef CONSTANT)
    Q_PROPERTY(QString motorRefC READ motorRefC CONSTANT)
    Q_PROPERTY(bool motorCheck READ motorCheck CONSTANT)
    Q_PROPERTY(bool baseCheckA READ baseCheckA CONSTANT)
    Q_PROPERTY(bool baseCheckB READ baseCheckB CONSTANT)
    Q_PROPERTY(QString partnerId READ partnerId CONSTANT)
    Q_PROPERTY(bool suspended READ suspended CONSTANT)

public:
    DriverProfile() = default;
    // Fourteen arguments in declaration order; photo is the only optional one, the three check
    // flags follow motorRefC, and partnerId and suspended come last.
    DriverProfile(const QString &name, const QString &vehicleKind, const OptionalBytes &photo, const QString &motorRefA, const QString &plate, const QString &motorRefB, const QString &inspectionRef, const QString &domesticCertRef, const QString &motorRefC, bool motorCheck, bool baseCheckA, bool baseCheckB, const QString &partnerId, bool suspended)
        : m_name(name)
        , m_vehicleKind(vehicleKind)
        , m_photo(photo)
        , m_motorRefA(motorRefA)
        , m_plate(plate)
        , m_motorRefB(motorRefB)
        , m_inspectionRef(inspectionRef)
        , m_domesticCertRef(domesticCertRef)
        , m_motorRefC(motorRefC)
        , m_motorCheck(motorCheck)
        , m_baseCheckA(baseCheckA)
        , m_baseCheckB(baseCheckB)
        , m_partnerId(partnerId)
        , m_suspended(suspended)
    {
    }

    const QString &name() const { return m_name; }
    const QString &vehicleKind() const { return m_vehicleKind; }
    const OptionalBytes &photo() const { return m_photo; }
    bool hasPhoto() const { return m_photo.has_value(); }
    // Same rule as RidePartner: QML reads hasPhoto to tell a missing photo from an empty one.
    QByteArray photoBytes() const { return m_photo.value_or(QByteArray()); }
    const QString &motorRefA() const { return m_motorRefA; }
    const QString &plate() const { return m_plate; }
    const QString &motorRefB() const { return m_motorRefB; }
    const QString &inspectionRef() const { return m_inspectionRef; }
    const QString &domesticCertRef() const { return m_domesticCertRef; }
    const QString &motorRefC() const { return m_motorRefC; }
    bool motorCheck() const { return m_motorCheck; }
    bool baseCheckA() const { return m_baseCheckA; }
    bool baseCheckB() const { return m_baseCheckB; }
    const QString &partnerId() const { return m_partnerId; }
    bool suspended() const { return m_suspended; }

    // Each member is an optional: an unset one leaves its field as it is, so Changes{} yields an
    // equal copy.
    struct Changes
    {
        std::optional<bool> suspended;
    };
    /// A copy with the given fields replaced.
    DriverProfile copyWith(const Changes &changes) const;

private:
    QString m_name;
    QString m_vehicleKind;
    OptionalBytes m_photo;
    QString m_motorRefA;
    QString m_plate;
    QString m_motorRefB;
    QString m_inspectionRef;
    QString m_domesticCertRef;
    QString m_motorRefC;
    bool m_motorCheck = false;
    bool m_baseCheckA = false;
    bool m_baseCheckB = false;
    QString m_partnerId;
    // Changed only through copyWith, since the gadget has no setter.
    bool m_suspended = false;
};

/// @brief The text to encode as the payment code of an order.
class PayPayload
{
    Q_GADGET
    QML_VALUE_TYPE(payPayload)
    Q_PROPERTY(QString text READ text CONSTANT)

public:
    PayPayload() = default;
    // Not explicit, so a QString converts to a PayPayload implicitly wherever one is expected.
    PayPayload(const QString &text)
        : m_text(text)
    {
    }

    const QString &text() const { return m_text; }

private:
    QString m_text;
};

/// @brief An entry of the trip-share log.
class TripShare
{
    Q_GADGET
    QML_VALUE_TYPE(tripShare)
    Q_PROPERTY(QString recipient READ recipient CONSTANT)
    Q_PROPERTY(QString partnerId READ partnerId CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(QDateTime sharedAt READ sharedAt CONSTANT)

public:
    TripShare() = default;
    // partnerId is a plain string; nothing here checks that it matches any RidePartner's id.
    TripShare(const QString &recipient, const QString &partnerId, const QString &text, const QDateTime &sharedAt)
        : m_recipient(recipient)
        , m_partnerId(partnerId)
        , m_text(text)
        , m_sharedAt(sharedAt)
    {
    }

    const QString &recipient() const { return m_recipient; }
    const QString &partnerId() const { return m_partnerId; }
    const QString &text() const { return m_text; }
    const QDateTime &sharedAt() const { return m_sharedAt; }

private:
    QString m_recipient;
    QString m_partnerId;
    QString m_text;
    // sharedAt keeps the QDateTime as given, including its time spec.
    QDateTime m_sharedAt;
};

/// @brief An entry of the report log: a take-down, a complaint or a safety report.
class PlatformReport
{
    Q_GADGET
    QML_VALUE_TYPE(platformReport)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(QString subjectId READ subjectId CONSTANT)
    Q_PROPERTY(QString reason READ reason CONSTANT)
    Q_PROPERTY(QDateTime filedAt READ filedAt CONSTANT)

public:
    PlatformReport() = default;
    // kind is free text; the three kinds named above are not enforced here, and subjectId is not
    // checked against any record.
    PlatformReport(const QString &id, const QString &kind, const QString &subjectId, const QString &reason, const QDateTime &filedAt)
        : m_id(id)
        , m_kind(kind)
        , m_subjectId(subjectId)
        , m_reason(reason)
        , m_filedAt(filedAt)
    {
    }

    const QString &id() const { return m_id; }
    const QString &kind() const { return m_kind; }
    const QString &subjectId() const { return m_subjectId; }
    const QString &reason() const { return m_reason; }
    const QDateTime &filedAt() const { return m_filedAt; }

private:
    QString m_id;
    QString m_kind;
    QString m_subjectId;
    QString m_reason;
    QDateTime m_filedAt;
};

