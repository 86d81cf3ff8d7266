#pragma once

#include "market/catalog.h"

#include <QAbstractListModel>
#include <QtQmlIntegration>

/// @brief The kitchens the desk lists, as a model that changes by rows: a new filter result inserts and removes only
/// the kitchens that came or went, so the tiles that stay are not drawn again.
class KitchenListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The desk's controller owns its list of kitchens.")

public:
    enum Role { KitchenRole = Qt::UserRole + 1 };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    const QList<Kitchen> &kitchens() const { return m_kitchens; }
    /// Moves to @p next by removing and inserting rows; kitchens keep the order both lists agree on.
    void show(const QList<Kitchen> &next);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Kitchen> m_kitchens;
};
