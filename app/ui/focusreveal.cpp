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

double FocusReveal::revealedY(double contentY, double viewHeight, double contentHeight, double top, double bottom)
{
    double y = contentY;
    if (bottom > y + viewHeight)
        y = bottom - viewHeight;
    if (top < y)
        y = top;
    return std::clamp(y, 0.0, std::max(0.0, contentHeight - viewHeight));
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
    if (reason.isValid() && reason.toInt() != Qt::TabFocusReason && reason.toInt() != Qt::BacktabFocusReason)
        return;
    const QRectF span = focused->mapRectToItem(content, QRectF(0, 0, focused->width(), focused->height()));
    const double contentY = m_flickable->property("contentY").toDouble();
    const double next = revealedY(contentY, m_flickable->height(), m_flickable->property("contentHeight").toDouble(),
        span.top() - m_margin, span.bottom() + m_margin);
    if (next != contentY)
        m_flickable->setProperty("contentY", next);
}
