#pragma once

#include "statebound.h"

#include <QAbstractListModel>
#include <QList>
#include <QMetaProperty>
#include <QtQmlIntegration>

#include <functional>

/// @brief A list the state holds, as a model that changes by rows: on each change of the state it re-reads its
/// rows and inserts, removes or updates only the rows that differ, so a view keeps the delegates that stay (with
/// their focus and scroll position).
///
/// A model made in QML follows the engine's state; setState() makes it follow another (tests, benchmarks).
class StateListModel : public StateBound<QAbstractListModel>
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    /// Every row's record is under this role, named by the concrete model ("business", "message", …).
    enum Role { RecordRole = Qt::UserRole + 1 };
    Q_ENUM(Role)

    int count() const { return m_rowCount; }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rowCount; }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

protected:
    StateListModel(const QByteArray &recordRoleName, QObject *parent);

    /// Re-reads the rows; runs on every change of the state and of the model's own filter.
    void refresh() override = 0;
    virtual QVariant recordAt(int row) const = 0;

    /// True when @p list is still the list that was read last time: the state's lists share their data with a
    /// copy until they change, so an unrelated change of the state costs one comparison.
    template <typename T> static bool unchanged(const QList<T> &list, const QList<T> &lastRead)
    {
        return list.constData() == lastRead.constData() && list.size() == lastRead.size();
    }

    /// True when two records of one gadget type hold equal values in every property.
    template <typename Record> static bool sameRecord(const Record &a, const Record &b)
    {
        const QMetaObject &meta = Record::staticMetaObject;
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaProperty property = meta.property(i);
            if (property.readOnGadget(&a) != property.readOnGadget(&b))
                return false;
        }
        return true;
    }

    /// Moves @p shown (the rows the model shows) to @p next with the fewest row signals. Both lists keep the order
    /// of the state's list, so a row is identified by keyOf(row); a kept row whose record differs (same(old, new) is
    /// false) is replaced in place and reported by dataChanged.
    template <typename Row, typename KeyOf, typename Same>
    void showRows(QList<Row> &shown, const QList<Row> &next, KeyOf keyOf, Same same);

    /// Follows @p source, a list of the state, through @p keep: the rows are the records it keeps, known by their
    /// id. @p lastRead is the source as read last time; when neither it nor the filter moved, nothing is done.
    template <typename Record, typename Keep>
    void followRecords(
        QList<Record> &shown, QList<Record> &lastRead, const QList<Record> &source, bool filterMoved, Keep keep)
    {
        const bool sourceUnchanged = unchanged(source, lastRead);
        if (sourceUnchanged && !filterMoved)
            return;
        QList<Record> next;
        for (const Record &record : source) {
            if (keep(record))
                next.append(record);
        }
        // Only the filter moved: a kept record is the very same and need not be compared.
        showRows(shown, next, &Record::id,
            [sourceUnchanged](const Record &a, const Record &b) { return sourceUnchanged || sameRecord(a, b); });
        lastRead = source;
    }

private:
    QByteArray m_recordRoleName;
    int m_rowCount = 0;
};

template <typename Row, typename KeyOf, typename Same>
void StateListModel::showRows(QList<Row> &shown, const QList<Row> &next, KeyOf keyOf, Same same)
{
    const int countBefore = m_rowCount;
    const auto find = [&](const Row &row, qsizetype from) {
        const auto key = std::invoke(keyOf, row);
        for (qsizetype i = from; i < shown.size(); ++i) {
            if (std::invoke(keyOf, shown.at(i)) == key)
                return i;
        }
        return qsizetype(-1);
    };

    qsizetype row = 0;
    qsizetype i = 0;
    while (i < next.size()) {
        const qsizetype found = find(next.at(i), row);
        if (found < 0) {
            // New rows usually come in runs (a list read for the first time, records appended): one signal each run.
            qsizetype end = i + 1;
            while (end < next.size() && find(next.at(end), row) < 0)
                ++end;
            beginInsertRows({}, int(row), int(row + end - i - 1));
            for (qsizetype k = i; k < end; ++k)
                shown.insert(row + k - i, next.at(k));
            m_rowCount = int(shown.size());
            endInsertRows();
            row += end - i;
            i = end;
            continue;
        }
        if (found > row) {
            beginRemoveRows({}, int(row), int(found - 1));
            shown.remove(row, found - row);
            m_rowCount = int(shown.size());
            endRemoveRows();
        }
        if (!same(shown.at(row), next.at(i))) {
            shown[row] = next.at(i);
            const QModelIndex changed = index(int(row));
            Q_EMIT dataChanged(changed, changed);
        }
        ++row;
        ++i;
    }
    if (row < shown.size()) {
        beginRemoveRows({}, int(row), int(shown.size() - 1));
        shown.resize(row);
        m_rowCount = int(shown.size());
        endRemoveRows();
    }
    if (m_rowCount != countBefore)
        Q_EMIT countChanged();
}
