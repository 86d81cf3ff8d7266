/*
 * Turns key presses on a flickable into scrolling. An event filter installed by setFlickable takes
 * the arrow, page, Home and End keys; scrollBy moves contentY within the flickable's bounds, and
 * toEnd leaves the ends to a list view's own methods where it has them.
 */
#include "keyscroller.h"

#include <QKeyEvent>

#include <algorithm>
#include <limits>

namespace {
double number(const QQuickItem *item, const char *name)
{
    return item->property(name).toDouble();
}
} // namespace

KeyScroller::KeyScroller(QObject *parent)
    : QObject(parent)
{
}

void KeyScroller::setFlickable(QQuickItem *flickable)
{
    if (flickable == m_flickable)
        return;
    if (m_flickable)
        m_flickable->removeEventFilter(this);
    m_flickable = flickable;
    if (m_flickable)
        m_flickable->installEventFilter(this);
    Q_EMIT flickableChanged();
}

double KeyScroller::scrolled(double position, double by, double first, double last)
{
    return std::clamp(position + by, first, std::max(first, last));
}

bool KeyScroller::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_flickable || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Any modifier but the keypad one lets the key through untouched, so a shortcut such as
    // Ctrl+End goes on to other handlers.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    // A page is the height less one line, never below a line: a 400 high view pages by 352, a 60
    // high view by 48.
    const double page = std::max(line, m_flickable->height() - line);
    switch (key->key()) {
    case Qt::Key_Up:
        scrollBy(-line);
        return true;
    case Qt::Key_Down:
        scrollBy(line);
        return true;
    case Qt::Key_PageUp:
        scrollBy(-page);
        return true;
    case Qt::Key_PageDown:
        scrollBy(page);
        return true;
    case Qt::Key_Home:
        toEnd(false);
        return true;
    case Qt::Key_End:
        toEnd(true);
        return true;
    default:
        return false;
    }
}

void KeyScroller::scrollBy(double by)
{
    // The bounds take in the margins: originY 0, topMargin 10, contentHeight 1000, bottomMargin 10
    // and height 300 keep contentY within -10 to 710.
    const double first = number(m_flickable, "originY") - number(m_flickable, "topMargin");
    const double last = number(m_flickable, "originY") + number(m_flickable, "contentHeight")
        + number(m_flickable, "bottomMargin") - m_flickable->height();
    m_flickable->setProperty("contentY", scrolled(number(m_flickable, "contentY"), by, first, last));
    // A list view's content height is an estimate until it has laid out every row: let it settle on its true end.
    QMetaObject::invokeMethod(m_flickable, "returnToBounds");
}

void KeyScroller::toEnd(bool last)
{
    // A list view places its ends itself: its content height is only an estimate while rows differ in height.
    const char *method = last ? "positionViewAtEnd()" : "positionViewAtBeginning()";
    if (m_flickable->metaObject()->indexOfMethod(method) >= 0) {
        QMetaObject::invokeMethod(m_flickable, last ? "positionViewAtEnd" : "positionViewAtBeginning");
        return;
    }
    // An infinite step is clamped to the nearest bound, so it lands exactly on the first or last
    // position.
    scrollBy(last ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity());
}
