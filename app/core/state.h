#pragma once

#include "accounts/authserver.h"
#include "core/records.h"
#include "market/catalog.h"
#include "market/marketconfig.h"
#include "platform/platform.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQmlIntegration>

#include <nlohmann/json_fwd.hpp>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

class QQmlEngine;
class QJSEngine;

/// @brief One dish's line in the food cart.
struct CartLine
{
    QString dishId;
    int count = 0;
};

/// @brief The one store of the app. Screens read its properties and change it only through its operations;
/// every public operation that changes something ends with exactly one changed().
///
/// This header is the index of every operation. Each is defined in the unit of its area: the market units
/// (market/), the food units (food/), and so on.
class KivoState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString languageCode READ languageCode NOTIFY changed)
    Q_PROPERTY(bool km READ isKhmer NOTIFY changed)
    Q_PROPERTY(QString cityId READ cityId NOTIFY changed)
    Q_PROPERTY(City city READ city NOTIFY changed)
    Q_PROPERTY(QString railId READ railId NOTIFY changed)
    Q_PROPERTY(PaymentRail rail READ rail NOTIFY changed)
    Q_PROPERTY(double radiusKm READ radiusKm NOTIFY changed)
    Q_PROPERTY(bool hasDeliveryFix READ hasDeliveryFix NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool hasBooking READ hasBooking NOTIFY changed)
    Q_PROPERTY(Booking booking READ bookingValue NOTIFY changed)
    Q_PROPERTY(bool signedIn READ isSignedIn NOTIFY changed)
    Q_PROPERTY(Session session READ sessionValue NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString authError READ authErrorText NOTIFY changed)
    Q_PROPERTY(bool codeSent READ codeSent NOTIFY changed)
    Q_PROPERTY(QString devCode READ devCodeText NOTIFY changed)
    Q_PROPERTY(bool authConfigured READ authConfigured NOTIFY changed)
    Q_PROPERTY(QString supplyError READ supplyErrorText NOTIFY changed)
    Q_PROPERTY(bool supplyBusy READ supplyBusy NOTIFY changed)

    Q_PROPERTY(int itemCount READ itemCount NOTIFY changed)
    Q_PROPERTY(double subtotalUsd READ subtotalUsd NOTIFY changed)
    Q_PROPERTY(double deliveryUsd READ deliveryUsd NOTIFY changed)
    Q_PROPERTY(double saleUsd READ saleUsd NOTIFY changed)
    Q_PROPERTY(double feeUsd READ feeUsd NOTIFY changed)
    Q_PROPERTY(double totalUsd READ totalUsd NOTIFY changed)
    Q_PROPERTY(bool hasPayable READ hasPayable NOTIFY changed)
    Q_PROPERTY(QString payableLabel READ payableLabel NOTIFY changed)

public:
    explicit KivoState(const Platform &platform, QObject *parent = nullptr);

    /// The state of the engine's window (see KivoScope).
    static KivoState *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    const Platform &platform() const { return m_platform; }

    /// The auth server that sign-in talks to; the build's settings unless a test or a run chose another.
    const AuthServer &authServer() const { return m_authServer; }
    bool authConfigured() const { return m_authServer.configured; }
    void setAuthServer(const AuthServer &server);

    // Fields, in the order of the store's table.
    const QString &languageCode() const { return m_languageCode; }
    const QString &cityId() const { return m_cityId; }
    const QString &railId() const { return m_railId; }
    double radiusKm() const { return m_radiusKm; }
    const std::optional<TripFix> &deliveryFix() const { return m_deliveryFix; }
    const QString &note() const { return m_note; }
    const std::optional<Booking> &booking() const { return m_booking; }
    const QList<CartLine> &cart() const { return m_cart; }
    const std::optional<Session> &session() const { return m_session; }
    bool busy() const { return m_busy; }
    const std::optional<QString> &authError() const { return m_authError; }
    bool codeSent() const { return m_codeSent; }
    const std::optional<QString> &devCode() const { return m_devCode; }
    const QList<BusinessListing> &businesses() const { return m_businesses; }
    const QList<ShopItem> &shopItems() const { return m_shopItems; }
    const QList<ChatMessage> &messages() const { return m_messages; }
    const QHash<QString, QList<int>> &replySeconds() const { return m_replySeconds; }
    const QList<ListedVehicle> &vehicles() const { return m_vehicles; }
    const std::optional<DriverProfile> &driverProfile() const { return m_driverProfile; }
    const std::optional<FareAsk> &fareAsk() const { return m_fareAsk; }
    const std::optional<RidePartner> &ridePartner() const { return m_ridePartner; }
    const QSet<QString> &suspendedPartners() const { return m_suspendedPartners; }
    const QList<TripShare> &tripShares() const { return m_tripShares; }
    const QList<PlatformReport> &reports() const { return m_reports; }
    const std::optional<QString> &supplyError() const { return m_supplyError; }
    bool supplyBusy() const { return m_supplyBusy; }

    // Language (app shell).
    Q_INVOKABLE void toggleLocale();
    LocaleCode lang() const;
    bool isKhmer() const { return lang() == LocaleCode::km; }

    // Simple operations of the store.
    Q_INVOKABLE void setRadius(double value);
    Q_INVOKABLE void setNote(const QString &text);
    Q_INVOKABLE void setRail(const QString &id);
    void setBooking(const Booking &booking);
    Q_INVOKABLE void clearCart();
    Q_INVOKABLE QString newOrderId() const;

    // Market configuration.
    City city() const;
    PaymentRail rail() const;
    Q_INVOKABLE void deliverToCity(const QString &id);

    // Money and order totals.
    std::optional<Kitchen> cartKitchen() const;
    int itemCount() const;
    double subtotalUsd() const;
    double deliveryUsd() const;
    double saleUsd() const;
    double feeUsd() const;
    double totalUsd() const;
    bool hasPayable() const;
    QString payableLabel() const;

    // Catalogue and distances.
    Q_INVOKABLE bool covers(double lat, double lng) const;

    // Kitchen menu and cart.
    Q_INVOKABLE int countOf(const QString &dishId) const;
    void addDish(const Dish &dish, const Kitchen &kitchen);
    void removeDish(const Dish &dish);

    // Reply times and working hours.
    std::pair<int, int> hoursFor(const QString &key) const;
    std::optional<int> replySecondsFor(const QString &key) const;

    // Sign-in flows and session.
    void signIn(const QString &handle, const QString &method, const std::optional<QString> &code = std::nullopt,
        const std::optional<QString> &name = std::nullopt, const std::optional<QString> &password = std::nullopt,
        bool registerAccount = false);
    Q_INVOKABLE void signOut();

    // Operations still to come. They are declared so the index is complete and defined with their screens;
    // nothing calls them before that.
    double payable(const QString &key, double price) const;
    void proposeFare(const QString &key, double appPrice, double driverPrice);
    void allowFare();
    double listedPrice(const ListedVehicle &vehicle, bool forSale) const;
    void syncRideMatch();
    void shareTrip(const QString &recipient, QObject *context, std::function<void(const QString &text)> done);
    void fileSafetyReport(const QString &code);
    /// @p done runs when the save has ended (its outcome is in supplyError), unless @p context is gone by then.
    void listVehicle(const QString &kind, const QString &note, bool ownerConfirmed, bool withDriver,
        QObject *context = nullptr, std::function<void()> done = {});
    Q_INVOKABLE void clearSupplyError();
    /// @p done as for listVehicle.
    void openBusiness(const QString &kind, const QString &name, const QString &note, const QString &idNumber,
        const QString &sellerName, const QString &sellerPhone, QObject *context = nullptr,
        std::function<void()> done = {});
    bool owns(const QString &businessId) const;
    QList<ShopItem> itemsFor(const QString &businessId) const;
    void takeDownItem(const QString &itemId);
    void fileConsumerReport(const QString &businessId, const QString &text);
    std::optional<QString> addItem(const QString &businessId, const QString &text, const QByteArray &photo,
        double priceUsd);
    QList<ChatMessage> thread(const QString &threadKey) const;
    void sendMessage(bool fromBusiness, const QString &threadKey, const QString &text);

Q_SIGNALS:
    void changed();

private:
    // Test fixtures put records in the lists directly, without the operations that fill them.
    friend class StateRecords;

    bool hasDeliveryFix() const { return m_deliveryFix.has_value(); }
    bool hasBooking() const { return m_booking.has_value(); }
    Booking bookingValue() const { return m_booking.value_or(Booking()); }
    bool isSignedIn() const { return m_session.has_value(); }
    Session sessionValue() const { return m_session.value_or(Session()); }
    QString authErrorText() const { return m_authError.value_or(QString()); }
    QString devCodeText() const { return m_devCode.value_or(QString()); }
    QString supplyErrorText() const { return m_supplyError.value_or(QString()); }

    // Parts of the sign-in flow that leave the notification to signIn. Each ends by calling its SignInEnd once,
    // with the failure or with nothing; a check that fails before anything is sent throws instead.
    using SignInEnd = std::function<void(std::exception_ptr failure)>;
    void liveSignIn(const QString &handle, const QString &method, const std::optional<QString> &code,
        const std::optional<QString> &name, const std::optional<QString> &password, bool registerAccount,
        SignInEnd end);
    void localSignIn(const QString &handle, const QString &method, const std::optional<QString> &name,
        SignInEnd end);
    void takeSession(const nlohmann::ordered_json &reply);
    std::optional<ChatMessage> pendingCustomer(const QString &threadKey) const;

    // Opening a business and listing a vehicle save the same way: error cleared and busy on (one notification), a
    // wait, then either the check's error code or the append, busy off (one notification). The state changes even
    // when the screen that asked is gone; only @p done is skipped then.
    using SupplyCheck = std::function<std::optional<QString>()>;
    void runSupplySave(SupplyCheck check, std::function<void()> append, QObject *context, std::function<void()> done);

    Platform m_platform;
    AuthServer m_authServer;

    QString m_languageCode = QStringLiteral("km");
    QString m_cityId = MarketConfig::defaultCityId;
    QString m_railId = MarketConfig::defaultRailId;
    double m_radiusKm = 10;
    std::optional<TripFix> m_deliveryFix;
    QString m_note;
    std::optional<Booking> m_booking;
    QList<CartLine> m_cart;
    std::optional<Session> m_session;
    bool m_busy = false;
    std::optional<QString> m_authError;
    bool m_codeSent = false;
    std::optional<QString> m_devCode;
    QList<BusinessListing> m_businesses;
    QList<ShopItem> m_shopItems;
    QList<ChatMessage> m_messages;
    QHash<QString, QList<int>> m_replySeconds;
    QList<ListedVehicle> m_vehicles;
    std::optional<DriverProfile> m_driverProfile;
    std::optional<FareAsk> m_fareAsk;
    std::optional<RidePartner> m_ridePartner;
    QSet<QString> m_suspendedPartners;
    QList<TripShare> m_tripShares;
    QList<PlatformReport> m_reports;
    std::optional<QString> m_supplyError;
    bool m_supplyBusy = false;
};
