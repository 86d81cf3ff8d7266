/*
 * Serves each row's record under one role, named by the concrete model, taking rows from recordAt.
 */
#include "statelistmodel.h"

#include "state.h"

StateListModel::StateListModel(const QByteArray &recordRoleName, QObject *parent)
    : StateBound(parent)
    , m_recordRoleName(recordRoleName)
{
}

QVariant StateListModel::data(const QModelIndex &index, int role) const
{
    // Other roles, or an index with a parent or from another model, give an empty QVariant.
    if (role != RecordRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return recordAt(index.row());
}

QHash<int, QByteArray> StateListModel::roleNames() const
{
    return { { RecordRole, m_recordRoleName } };
}

