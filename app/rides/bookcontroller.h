#pragma once

#include "core/statebound.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration>

/// @brief Backs the booking screen of one kind ("ride", "rent" or "send"): its title, explanation and radius line,
/// and the booking each of its cards makes. After a booking is made current, payRequested() asks the screen to open
/// the pay screen.
class BookController : public StateBound<QObject>
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString body READ body NOTIFY textsChanged)
    /// The search radius: «10 km», or all of Cambodia.
    Q_PROPERTY(QString radiusText READ radiusText NOTIFY textsChanged)
    /// The regular vehicles, in the market table's order (VehicleOffer values).
    Q_PROPERTY(QVariantList vehicles READ vehicles CONSTANT)

public:
    explicit BookController(QObject *parent = nullptr);

    const QString &kind() const { return m_kind; }
    void setKind(const QString &kind);
    const QString &title() const { return m_title; }
    const QString &body() const { return m_body; }
    const QString &radiusText() const { return m_radiusText; }
    static QVariantList vehicles();

    /// The title and the explanation of a kind, in Khmer or English; empty for a kind the screen does not serve.
    static QString titleFor(const QString &kind, bool km);
    static QString bodyFor(const QString &kind, bool km);
    /// The fare key of a ride offer's card: "ride:motorcycle".
    Q_INVOKABLE static QString rideKey(const QString &offerId);

    /// A ride with the regular vehicle @p offerId at @p price.
    Q_INVOKABLE void orderRide(const QString &offerId, double price);
    /// Sending anything, at @p price.
    Q_INVOKABLE void orderSend(double price);
    /// Renting or buying the vehicle named @p title at @p price.
    Q_INVOKABLE void orderRent(const QString &title, double price);

Q_SIGNALS:
    void kindChanged();
    void textsChanged();
    void payRequested();

private:
    void refresh() override;
    void pay(const Booking &booking);

    QString m_kind;
    QString m_title;
    QString m_body;
    QString m_radiusText;
};
