#include "endfollower.h"

#include <QMetaMethod>

EndFollower::EndFollower(QObject *parent)
    : QObject(parent)
{
}

void EndFollower::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    m_lastHeight = 0;
    if (m_view) {
        connect(m_view, &QQuickItem::heightChanged, this, &EndFollower::resized);
        // The view's class is private to Qt: reach its model's change signal by name.
        const QMetaObject *meta = m_view->metaObject();
        connect(m_view, meta->method(meta->indexOfSignal("modelChanged()")), this,
            metaObject()->method(metaObject()->indexOfSlot("followModel()")));
    }
    followModel();
    Q_EMIT viewChanged();
}

bool EndFollower::showsEnd() const
{
    // A view that was never laid out has shown nothing yet: it opens on its end.
    return m_lastHeight <= 0 || m_view->property("atYEnd").toBool();
}

void EndFollower::followModel()
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = m_view ? qobject_cast<QAbstractItemModel *>(m_view->property("model").value<QObject *>()) : nullptr;
    if (!m_model)
        return;
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { m_followRows = showsEnd(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_followRows)
            moveToEndLater();
    });
}

void EndFollower::resized()
{
    // The view has not taken in its new height yet: it still tells whether the old height showed the end.
    const bool wasAtEnd = showsEnd();
    m_lastHeight = m_view->height();
    if (wasAtEnd)
        moveToEndLater();
}

void EndFollower::moveToEndLater()
{
    // The view takes in the change during its own layout; move once that is done.
    if (m_moveQueued)
        return;
    m_moveQueued = true;
    QMetaObject::invokeMethod(this, &EndFollower::moveToEnd, Qt::QueuedConnection);
}

void EndFollower::moveToEnd()
{
    m_moveQueued = false;
    if (m_view)
        QMetaObject::invokeMethod(m_view, "positionViewAtEnd");
}
