#pragma once

#include <QAccessibleObject>

class QQuickItem;

/// @brief A one-line text field as screen readers see it. A field that hides its text is still named (by its
/// accessible name, or by its hint where the toolkit withholds that) and is read back as the dots it shows.
///
/// Qt Quick's own view of a field (Qt 6.4) withholds the name of a password field, or not, by the order in which
/// the field and accessibility came up, and hands out a password field's text in the clear as its value. It is
/// made before the field's echo mode is known, so this one takes its place for every text field and follows the
/// echo mode as it changes.
class TextInputAccessible : public QAccessibleObject, public QAccessibleTextInterface, public QAccessibleActionInterface
{
public:
    /// Makes every text field that screen readers meet from now on use this interface. Installing twice is
    /// harmless.
    static void install();

    explicit TextInputAccessible(QQuickItem *field);

    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::EditableText; }
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // What is read back is what the field shows, never the text it hides.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QQuickItem *field() const;
    bool hidesText() const;
    QString shownText() const;
    QVariant attached(const char *name) const;
};
