#pragma once

#include "records.h"
#include "statelistmodel.h"

#include <optional>

// The state's lists as QML models. Each re-reads its rows when the state changes and reports only the rows that
// came, went or were replaced; a change that leaves its rows alone (a note keystroke, a radius tick) reports nothing.

/// @brief The user's businesses, in order of opening; the record is the "business" role.
class BusinessListModel : public StateListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit BusinessListModel(QObject *parent = nullptr);

protected:
    void refresh() override;
    QVariant recordAt(int row) const override { return QVariant::fromValue(m_rows.at(row)); }

private:
    QList<BusinessListing> m_read;
    QList<BusinessListing> m_rows;
};

/// @brief The user's listed vehicles, in order of listing; with coveredOnly, only those the search radius covers
/// around the delivery point, so the rows follow the radius and the city. The record is the "vehicle" role.
class VehicleListModel : public StateListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool coveredOnly READ coveredOnly WRITE setCoveredOnly NOTIFY coveredOnlyChanged)

public:
    explicit VehicleListModel(QObject *parent = nullptr);

    bool coveredOnly() const { return m_coveredOnly; }
    void setCoveredOnly(bool coveredOnly);

Q_SIGNALS:
    void coveredOnlyChanged();

protected:
    void refresh() override;
    QVariant recordAt(int row) const override { return QVariant::fromValue(m_rows.at(row)); }

private:
    // What the covered rows were last filtered by.
    struct Reach
    {
        bool all = true;
        double radiusKm = 0;
        std::optional<std::pair<double, double>> fix;
        bool operator==(const Reach &) const = default;
    };
    Reach reach() const;

    bool m_coveredOnly = false;
    QList<ListedVehicle> m_read;
    Reach m_readReach;
    QList<ListedVehicle> m_rows;
};

/// @brief The live items of one business (those not taken down), oldest first. A take-down removes its row.
/// The record is the "item" role.
class ShopItemListModel : public StateListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString businessId READ businessId WRITE setBusinessId NOTIFY businessIdChanged)

public:
    explicit ShopItemListModel(QObject *parent = nullptr);

    const QString &businessId() const { return m_businessId; }
    void setBusinessId(const QString &id);

Q_SIGNALS:
    void businessIdChanged();

protected:
    void refresh() override;
    QVariant recordAt(int row) const override { return QVariant::fromValue(m_rows.at(row)); }

private:
    QString m_businessId;
    QString m_readBusinessId;
    QList<ShopItem> m_read;
    QList<ShopItem> m_rows;
};

/// @brief The messages of one chat thread, oldest first; the record is the "message" role. Messages have no id:
/// a message is known by its place in the state's list of all messages, which only grows until sign-out.
class ChatThreadModel : public StateListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString threadKey READ threadKey WRITE setThreadKey NOTIFY threadKeyChanged)

public:
    explicit ChatThreadModel(QObject *parent = nullptr);

    const QString &threadKey() const { return m_threadKey; }
    void setThreadKey(const QString &key);

Q_SIGNALS:
    void threadKeyChanged();

protected:
    void refresh() override;
    QVariant recordAt(int row) const override { return QVariant::fromValue(m_rows.at(row).message); }

private:
    struct Row
    {
        qsizetype place = -1;
        ChatMessage message;
    };

    QString m_threadKey;
    QString m_readThreadKey;
    QList<ChatMessage> m_read;
    QList<Row> m_rows;
};
