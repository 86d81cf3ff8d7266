#pragma once

#include <QAccessible>
#include <QQuickItem>
#include <QString>

// What screen tests read off an item. A missing item reads "(missing)", so a comparison names the fault.

inline QString textOf(const QQuickItem *item)
{
    return item ? item->property("text").toString() : QStringLiteral("(missing)");
}

inline bool shown(const QQuickItem *item)
{
    return item && item->isVisible();
}

/// What a screen reader hears as the item's name.
inline QString accessibleName(QQuickItem *item)
{
    if (!item)
        return QStringLiteral("(missing)");
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}
