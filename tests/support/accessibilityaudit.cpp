#include "accessibilityaudit.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Tree
{
    QSet<const QObject *> reached;
    // Names, descriptions and values of the nodes a screen reader can reach and that are shown.
    QStringList carried;
};

void walk(QAccessibleInterface *node, Tree &tree, int depth)
{
    // The depth guards against a tree that loops through a faulty parent or child.
    if (!node || !node->isValid() || depth > 256)
        return;
    if (const QObject *object = node->object())
        tree.reached.insert(object);
    if (!node->state().invisible) {
        for (const QAccessible::Text kind : { QAccessible::Name, QAccessible::Description, QAccessible::Value }) {
            const QString text = node->text(kind).simplified();
            if (!text.isEmpty())
                tree.carried.append(text);
        }
        if (QAccessibleValueInterface *value = node->valueInterface())
            tree.carried.append(value->currentValue().toString());
    }
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), tree, depth + 1);
}

bool isWordCharacter(QChar c)
{
    // Khmer vowel signs and subscripts are marks: a word goes on through them.
    return c.isLetterOrNumber() || c.isMark();
}

/// @p text occurs in @p in and does not start or end inside a word there ("1" is not found in "៛10250").
bool containsAsWords(const QString &in, const QString &text)
{
    const bool wordStart = isWordCharacter(text.front());
    const bool wordEnd = isWordCharacter(text.back());
    for (qsizetype at = in.indexOf(text); at >= 0; at = in.indexOf(text, at + 1)) {
        const qsizetype end = at + text.size();
        const bool startOk = !wordStart || at == 0 || !isWordCharacter(in.at(at - 1));
        const bool endOk = !wordEnd || end == in.size() || !isWordCharacter(in.at(end));
        if (startOk && endOk)
            return true;
    }
    return false;
}

/// Nothing but pictograms of the icon font (the Private Use Area) and blanks.
bool isPictogram(const QString &text)
{
    return std::all_of(
        text.begin(), text.end(), [](QChar c) { return c.isSpace() || c.category() == QChar::Other_PrivateUse; });
}

QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(item);
    return node ? node->text(QAccessible::Name).simplified() : QString();
}

/// The item can be seen, or scrolled into sight: shown, not transparent, and not clipped away by an ancestor
/// that does not scroll, nor by the window's edge.
bool inSight(QQuickItem *item)
{
    QRectF box(0, 0, item->width(), item->height());
    if (box.isEmpty())
        return false;
    QQuickItem *at = item;
    for (QQuickItem *outer = item->parentItem(); outer; outer = outer->parentItem()) {
        box = at->mapRectToItem(outer, box);
        if (outer->inherits("QQuickFlickable"))
            box = QRectF(0, 0, outer->width(), outer->height()); // a view can bring its content into sight
        else if (outer->clip())
            box = box.intersected(QRectF(0, 0, outer->width(), outer->height()));
        if (box.isEmpty())
            return false;
        at = outer;
    }
    return box.intersects(QRectF(QPointF(0, 0), item->window()->size()));
}

void shownItems(QQuickItem *item, QList<QQuickItem *> &found)
{
    if (!item->isVisible() || qFuzzyIsNull(item->opacity()))
        return;
    found.append(item);
    for (QQuickItem *child : item->childItems())
        shownItems(child, found);
}

QString typeName(const QObject *object)
{
    // QML types carry their file's name and a suffix: OrvoButton_QMLTYPE_12.
    QString name = QString::fromLatin1(object->metaObject()->className());
    const qsizetype suffix = name.indexOf(u"_QML"_s);
    return suffix > 0 ? name.left(suffix) : name;
}

/// A short way to find the item again: its type, its objectName, or the nearest named ancestor.
QString describe(QQuickItem *item)
{
    QString where = typeName(item);
    if (!item->objectName().isEmpty())
        return where + u" \""_s + item->objectName() + u'"';
    for (QQuickItem *outer = item->parentItem(); outer; outer = outer->parentItem()) {
        if (!outer->objectName().isEmpty())
            return where + u" in \""_s + outer->objectName() + u'"';
    }
    return where;
}

/// The text is the label of a control around it, and that control has a name that stands for it.
bool isNamedControlsLabel(QQuickItem *text, const QString &shown)
{
    for (QQuickItem *outer = text->parentItem(); outer; outer = outer->parentItem()) {
        if (outer->property("text").toString().simplified() == shown && !accessibleName(outer).isEmpty())
            return true;
    }
    return false;
}

} // namespace

QStringList accessibilityProblems(QQuickWindow *window)
{
    if (!window)
        return { u"no window"_s };
    if (!QAccessible::isActive()) {
        // Items name themselves for screen readers once accessibility is on; let them.
        QAccessible::setActive(true);
        QCoreApplication::processEvents();
    }

    Tree tree;
    walk(QAccessible::queryAccessibleInterface(window), tree, 0);

    QList<QQuickItem *> items;
    shownItems(window->contentItem(), items);

    QStringList problems;
    for (QQuickItem *item : items) {
        if (!inSight(item))
            continue;
        // A disabled control takes no focus until it is enabled; then it is audited like the others.
        if (item->activeFocusOnTab() && item->isEnabled()) {
            if (!tree.reached.contains(item))
                problems.append(u"focusable %1 is not in the accessibility tree"_s.arg(describe(item)));
            else if (accessibleName(item).isEmpty())
                problems.append(u"focusable %1 has no accessible name"_s.arg(describe(item)));
        }
        if (!item->inherits("QQuickText"))
            continue;
        const QString shown = item->property("text").toString().simplified();
        if (shown.isEmpty() || isPictogram(shown))
            continue;
        const bool carried = std::any_of(tree.carried.cbegin(), tree.carried.cend(),
            [&shown](const QString &text) { return containsAsWords(text, shown); });
        if (!carried && !isNamedControlsLabel(item, shown))
            problems.append(u"text \"%1\" of %2 is not in the accessibility tree"_s.arg(shown, describe(item)));
    }
    return problems;
}
