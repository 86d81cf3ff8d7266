/*
 * Scrolls a Flickable to the control that takes keyboard focus. setFlickable follows the flickable
 * into its window, and watchWindow listens there for a new active focus item. reveal maps that
 * item into the content item and moves contentY, then contentX, through revealed, by the least
 * amount that shows it with the margin.
 */
#include "focusreveal.h"

#include <QQuickWindow>

#include <algorithm>

FocusReveal::FocusReveal(QObject *parent)
    : QObject(parent)
{
}

void FocusReveal::setFlickable(QQuickItem *flickable)
{
    if (flickable == m_flickable)
        return;
    if (m_flickable)
        disconnect(m_flickable, nullptr, this, nullptr);
    m_flickable = flickable;
    if (m_flickable)
        connect(m_flickable, &QQuickItem::windowChanged, this, &FocusReveal::watchWindow);
    watchWindow();
    Q_EMIT flickableChanged();
}

void FocusReveal::setMargin(double margin)
{
    if (margin == m_margin)
        return;
    m_margin = margin;
    Q_EMIT marginChanged();
}

// Example: position 100, view 300, content 1000, span 450 to 520: the end is past 400, so next
// becomes 220; the start 450 is not above 220, and 220 stays within 0 to 700. A span taller than
// the view ends on its start.
double FocusReveal::revealed(double position, double viewSize, double contentSize, double start, double end)
{
    double next = position;
    if (end > next + viewSize)
        next = end - viewSize;
    if (start < next)
        next = start;
    // Content smaller than the view leaves position 0 as the only answer.
    return std::clamp(next, 0.0, std::max(0.0, contentSize - viewSize));
}

void FocusReveal::watchWindow()
{
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = m_flickable ? m_flickable->window() : nullptr;
    if (m_window)
        connect(m_window, &QQuickWindow::activeFocusItemChanged, this, &FocusReveal::reveal);
}

void FocusReveal::reveal()
{
    if (!m_flickable || !m_window || !m_flickable->isVisible())
        return;
    QQuickItem *focused = m_window->activeFocusItem();
    const QQuickItem *content = m_flickable->property("contentItem").value<QQuickItem *>();
    if (!focused || !content || !content->isAncestorOf(focused))
        return;
    // Only a move by keyboard scrolls; a click already happened where the person is looking.
    const QVariant reason = focused->property("focusReason");
    // A control without a focusReason property is revealed whatever moved the focus.
    if (reason.isValid() && reason.toInt() != Qt::TabFocusReason && reason.toInt() != Qt::BacktabFocusReason)
        return;
    const QRectF span = focused->mapRectToItem(content, QRectF(0, 0, focused->width(), focused->height()));
    const double contentY = m_flickable->property("contentY").toDouble();
    const double nextY = revealed(contentY, m_flickable->height(), m_flickable->property("contentHeight").toDouble(),
        span.top() - m_margin, span.bottom() + m_margin);
    if (nextY != contentY)
        m_flickable->setProperty("contentY", nextY);
    const double contentX = m_flickable->property("contentX").toDouble();
    const double nextX = revealed(contentX, m_flickable->width(), m_flickable->property("contentWidth").toDouble(),
        span.left() - m_margin, span.right() + m_margin);
    if (nextX != contentX)
        m_flickable->setProperty("contentX", nextX);
}
