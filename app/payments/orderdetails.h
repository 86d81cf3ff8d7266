#pragma once

#include "core/records.h"
#include "core/statebound.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

class KivoState;

/// @brief The rail chips: one row per rail of the market, in table order, with the label in the window's language
/// and whether it is the selected rail. Rows change in place, so a chip keeps its focus when it is chosen.
class RailChipModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by OrderDetailsModel")

public:
    enum Role { RailIdRole = Qt::UserRole + 1, RailLabelRole, ChosenRole };
    Q_ENUM(Role)

    explicit RailChipModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// Follows the window's language and the selected rail; only the rows that change report it.
    void follow(bool km, const QString &selectedId);

private:
    bool m_km = true;
    QString m_selectedId;
};

/// @brief What the order details panel shows, read from the state: the amounts as text, the order lines, and
/// the rail chips. It keeps nothing of its own.
class OrderDetailsModel : public StateBound<QObject>
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    /// "$12.50 · ៛51250".
    Q_PROPERTY(QString total READ total NOTIFY changed)
    /// True when the cart holds dishes: the food and delivery lines show; otherwise the booking's title.
    Q_PROPERTY(bool hasDishes READ hasDishes NOTIFY changed)
    Q_PROPERTY(QString food READ food NOTIFY changed)
    Q_PROPERTY(QString delivery READ delivery NOTIFY changed)
    /// The booking's title when there are no dishes; empty when there is nothing to show.
    Q_PROPERTY(QString bookingTitle READ bookingTitle NOTIFY changed)
    Q_PROPERTY(QString fee READ fee NOTIFY changed)
    /// The driving-minutes line is measured from the cart's kitchen (origin) to the delivery point.
    Q_PROPERTY(bool hasCartKitchen READ hasCartKitchen NOTIFY changed)
    Q_PROPERTY(TripFix origin READ origin NOTIFY changed)
    Q_PROPERTY(TripFix destination READ destination NOTIFY changed)
    /// The partner's driving minutes are measured from 2.4 km north of the delivery point to it.
    Q_PROPERTY(TripFix partnerOrigin READ partnerOrigin NOTIFY changed)
    Q_PROPERTY(RailChipModel *rails READ rails CONSTANT)

public:
    explicit OrderDetailsModel(QObject *parent = nullptr);

    QString total() const;
    bool hasDishes() const;
    QString food() const;
    QString delivery() const;
    QString bookingTitle() const;
    QString fee() const;
    bool hasCartKitchen() const;
    TripFix origin() const;
    TripFix destination() const;
    TripFix partnerOrigin() const;
    RailChipModel *rails() { return &m_rails; }

Q_SIGNALS:
    void changed();

private:
    void refresh() override;

    RailChipModel m_rails;
};
