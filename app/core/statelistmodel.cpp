#include "statelistmodel.h"

#include "kivoscope.h"
#include "state.h"

#include <QQmlEngine>

StateListModel::StateListModel(const QByteArray &recordRoleName, QObject *parent)
    : QAbstractListModel(parent)
    , m_recordRoleName(recordRoleName)
{
}

QVariant StateListModel::data(const QModelIndex &index, int role) const
{
    if (role != RecordRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return recordAt(index.row());
}

QHash<int, QByteArray> StateListModel::roleNames() const
{
    return { { RecordRole, m_recordRoleName } };
}

void StateListModel::setState(KivoState *state)
{
    if (m_state)
        disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    if (m_state)
        connect(m_state, &KivoState::changed, this, &StateListModel::refresh);
    refresh();
}

void StateListModel::componentComplete()
{
    if (!m_state)
        setState(KivoScope::stateFor(qmlEngine(this)));
}
