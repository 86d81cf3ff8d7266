/*
 * Keeps the desk's kitchens as a flat list model that moves to a new list by inserting and
 * removing rows. show() walks the new list against the current rows and keeps each kitchen that is
 * still present and in order. The model exposes a single role, "kitchen", carrying the whole
 * Kitchen.
 */
#include "kitchenlistmodel.h"

namespace {
// Searches only from @p from on, so rows before the cursor, which are already settled, are never
// matched again.
qsizetype indexOfId(const QList<Kitchen> &kitchens, const QString &id, qsizetype from)
{
    for (qsizetype i = from; i < kitchens.size(); ++i) {
        if (kitchens.at(i).id() == id)
            return i;
    }
    return -1;
}
} // namespace

// Example: current [A, B, C], next [A, C, D]. A is found at 0 and kept. C is found at 2, so row 1
// (B) is removed. D is not found, so it is inserted at row 2. No rows are left over. The result is
// [A, C, D].
void KitchenListModel::show(const QList<Kitchen> &next)
{
    qsizetype row = 0;
    for (const Kitchen &kitchen : next) {
        const qsizetype found = indexOfId(m_kitchens, kitchen.id(), row);
        // A kitchen that moved earlier is not found past the cursor, so it is inserted again here.
        // The old row is removed by a later step or by the final trim.
        if (found < 0) {
            beginInsertRows({}, int(row), int(row));
            m_kitchens.insert(row, kitchen);
            endInsertRows();
        } else if (found > row) {
            beginRemoveRows({}, int(row), int(found - 1));
            m_kitchens.remove(row, found - row);
            endRemoveRows();
        }
        ++row;
    }
    // Rows left past the cursor are kitchens absent from @p next.
    if (row < m_kitchens.size()) {
        beginRemoveRows({}, int(row), int(m_kitchens.size() - 1));
        m_kitchens.resize(row);
        endRemoveRows();
    }
}

int KitchenListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: child indexes have no rows.
    return parent.isValid() ? 0 : int(m_kitchens.size());
}

QVariant KitchenListModel::data(const QModelIndex &index, int role) const
{
    // Invalid or nested indexes and any other role give an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != KitchenRole)
        return {};
    return QVariant::fromValue(m_kitchens.at(index.row()));
}

QHash<int, QByteArray> KitchenListModel::roleNames() const
{
    return { { KitchenRole, "kitchen" } };
}
