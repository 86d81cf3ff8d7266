#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQmlIntegration>

/// @brief Scrolls a view that has the keyboard focus by its keys: the arrows by a line, Page Up and Page Down by
/// a view's height less a line, Home and End to either end. The view reads like a page, not like a list of choices.
class KeyScroller : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)

public:
    static constexpr double line = 48;

    explicit KeyScroller(QObject *parent = nullptr);

    QQuickItem *flickable() const { return m_flickable; }
    void setFlickable(QQuickItem *flickable);

    /// The content position after moving @p by from @p position, kept within [first, last].
    static double scrolled(double position, double by, double first, double last);

Q_SIGNALS:
    void flickableChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scrollBy(double by);
    void toEnd(bool last);

    QPointer<QQuickItem> m_flickable;
};
