/*
 * Follows the item into whichever window holds it and waits there for one swapped frame; once
 * m_said is set, no later window change or frame says drawn again.
 */
#include "firstframe.h"

#include <QQuickWindow>

FirstFrame::FirstFrame(QObject *parent)
    : QObject(parent)
{
}

void FirstFrame::setItem(QQuickItem *item)
{
    if (item == m_item)
        return;
    disconnect(m_windowWatch);
    m_item = item;
    Q_EMIT itemChanged();
    if (m_item)
        m_windowWatch = connect(m_item, &QQuickItem::windowChanged, this, &FirstFrame::watchWindow);
    watchWindow();
}

void FirstFrame::watchWindow()
{
    disconnect(m_frameWatch);
    // A window change moves the frame watch to the new window; an item without a window waits for
    // windowChanged.
    if (m_said || !m_item || !m_item->window())
        return;
    // The render thread swaps the frame; the signal is handled here, on the UI thread.
    m_frameWatch = connect(
        m_item->window(), &QQuickWindow::frameSwapped, this,
        [this] {
            if (m_said || !m_item)
                return;
            m_said = true;
            disconnect(m_frameWatch);
            disconnect(m_windowWatch);
            Q_EMIT drawn();
        },
        Qt::QueuedConnection);
}
