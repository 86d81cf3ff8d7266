/*
 * Stands in for Qt Quick's accessible view of text inputs: install registers a factory that
 * answers only for the object's most derived class. Each method reads the field's properties on
 * every call, so a change of echo mode shows at once. The name comes from the Accessible attached
 * object or the placeholder; value, length and substrings all come from shownText, which gives
 * displayText in place of text while the echo mode hides input. Selection, cursor and focus go
 * back to the field through its properties and invokable methods.
 */
#include "textinputaccessible.h"

#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// Reads echoMode by its enumerator key, so an item without such a property never counts as hiding
// its text.
bool isPasswordEcho(const QObject *object)
{
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfProperty("echoMode");
    if (index < 0)
        return false;
    const QMetaProperty echo = meta->property(index);
    // A value with no key compares unequal to both names and counts as shown text.
    const QByteArray mode = echo.enumerator().valueToKey(echo.read(object).toInt());
    return mode == "Password" || mode == "PasswordEchoOnEdit";
}

QAccessibleInterface *textInputFactory(const QString &className, QObject *object)
{
    // Asked once per class of the object's hierarchy; answer for its own class only.
    if (!object || !object->isQuickItemType() || className != QLatin1StringView(object->metaObject()->className()))
        return nullptr;
    // Any class derived from QQuickTextInput passes, by its meta-object name.
    if (!object->inherits("QQuickTextInput"))
        return nullptr;
    return new TextInputAccessible(static_cast<QQuickItem *>(object));
}

} // namespace

void TextInputAccessible::install()
{
    QAccessible::installFactory(textInputFactory);
}

TextInputAccessible::TextInputAccessible(QQuickItem *field)
    : QAccessibleObject(field)
{
}

QQuickItem *TextInputAccessible::field() const
{
    return static_cast<QQuickItem *>(object());
}

bool TextInputAccessible::hidesText() const
{
    return isPasswordEcho(field());
}

QString TextInputAccessible::shownText() const
{
    // While the text is hidden, displayText holds the characters the field draws, and every
    // read-back goes through here.
    return field()->property(hidesText() ? "displayText" : "text").toString();
}

QVariant TextInputAccessible::attached(const char *name) const
{
    // What the QML says under Accessible: the toolkit keeps it in an attached object parented to the field.
    for (const QObject *child : field()->children()) {
        // The first attached object found answers; without one the result is an invalid QVariant,
        // which reads as an empty string.
        if (child->inherits("QQuickAccessibleAttached"))
            return child->property(name);
    }
    return {};
}

QWindow *TextInputAccessible::window() const
{
    return field()->window();
}

QAccessibleInterface *TextInputAccessible::parent() const
{
    // The nearest ancestor that screen readers see; the window stands for its content item.
    QQuickWindow *window = field()->window();
    // Items with no accessible interface are passed over and the walk goes on outward; an item
    // outside any window reaches its root and finds nothing.
    for (QQuickItem *outer = field()->parentItem(); outer; outer = outer->parentItem()) {
        if (window && outer == window->contentItem())
            return QAccessible::queryAccessibleInterface(window);
        if (QAccessibleInterface *found = QAccessible::queryAccessibleInterface(outer))
            return found;
    }
    return nullptr;
}

QString TextInputAccessible::text(QAccessible::Text kind) const
{
    switch (kind) {
    case QAccessible::Name: {
        const QString name = attached("name").toString();
        // An empty accessible name falls back to the placeholder, so an unnamed password field is
        // still named.
        return name.isEmpty() ? field()->property("placeholderText").toString() : name;
    }
    case QAccessible::Description: {
        // The toolkit describes a field by its hint; said once is enough where the hint is its name.
        const QString description = attached("description").toString();
        // Example: a field named Email whose hint is Email gets no description; a hint of Work
        // address under that name is kept.
        return description == text(QAccessible::Name) ? QString() : description;
    }
    case QAccessible::Value:
        return shownText();
    default:
        return {};
    }
}

void TextInputAccessible::setText(QAccessible::Text kind, const QString &text)
{
    // Only the value can be written, and a read-only field ignores it.
    if (kind == QAccessible::Value && !field()->property("readOnly").toBool())
        field()->setProperty("text", text);
}

QRect TextInputAccessible::rect() const
{
    QQuickItem *item = field();
    if (!item->window() || !item->isVisible())
        return {};
    const QRectF inScene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QRect(item->window()->mapToGlobal(inScene.topLeft().toPoint()), inScene.size().toSize());
}

QAccessible::State TextInputAccessible::state() const
{
    QQuickItem *item = field();
    QAccessible::State state;
    state.focusable = item->activeFocusOnTab();
    state.focused = item->hasActiveFocus();
    state.invisible
        = !item->window() || !item->window()->isVisible() || !item->isVisible() || qFuzzyIsNull(item->opacity());
    state.disabled = !item->isEnabled();
    state.readOnly = item->property("readOnly").toBool();
    state.editable = !state.readOnly;
    state.passwordEdit = hidesText();
    return state;
}

void *TextInputAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return QAccessibleObject::interface_cast(type);
}

void TextInputAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
    // The field has at most one selection, present only while its start and end differ.
    if (selectionIndex == 0 && selectionCount() == 1) {
        *startOffset = field()->property("selectionStart").toInt();
        *endOffset = field()->property("selectionEnd").toInt();
    }
}

int TextInputAccessible::selectionCount() const
{
    return field()->property("selectionStart").toInt() != field()->property("selectionEnd").toInt() ? 1 : 0;
}

void TextInputAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TextInputAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        QMetaObject::invokeMethod(field(), "deselect");
}

void TextInputAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        QMetaObject::invokeMethod(field(), "select", Q_ARG(int, startOffset), Q_ARG(int, endOffset));
}

int TextInputAccessible::cursorPosition() const
{
    return field()->property("cursorPosition").toInt();
}

void TextInputAccessible::setCursorPosition(int position)
{
    field()->setProperty("cursorPosition", position);
}

QString TextInputAccessible::text(int startOffset, int endOffset) const
{
    // Offsets index shownText, so a field that hides its text hands out only the characters it
    // draws.
    return shownText().mid(startOffset, endOffset - startOffset);
}

int TextInputAccessible::characterCount() const
{
    return int(shownText().size());
}

QRect TextInputAccessible::characterRect(int offset) const
{
    QRectF box;
    // Gives an empty rect where the call to positionToRectangle fails or the field has no window.
    if (!QMetaObject::invokeMethod(field(), "positionToRectangle", Q_RETURN_ARG(QRectF, box), Q_ARG(int, offset))
        || !field()->window())
        return {};
    const QRectF inScene = field()->mapRectToScene(box);
    return QRect(field()->window()->mapToGlobal(inScene.topLeft().toPoint()), inScene.size().toSize());
}

int TextInputAccessible::offsetAtPoint(const QPoint &) const
{
    // The field's own lookup takes script arguments only; no offset is a valid answer.
    return -1;
}

QString TextInputAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

QStringList TextInputAccessible::actionNames() const
{
    return { setFocusAction() };
}

void TextInputAccessible::doAction(const QString &actionName)
{
    // The one action sets focus; any other name does nothing.
    if (actionName == setFocusAction())
        field()->forceActiveFocus(Qt::OtherFocusReason);
}
