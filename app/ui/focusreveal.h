#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQmlIntegration>

/// @brief Scrolls a Flickable so that the control holding the keyboard focus is in view: tabbing through a long
/// screen never moves the focus out of sight.
class FocusReveal : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    /// Room kept between the focused control and the edge of the view.
    Q_PROPERTY(double margin READ margin WRITE setMargin NOTIFY marginChanged)

public:
    explicit FocusReveal(QObject *parent = nullptr);

    QQuickItem *flickable() const { return m_flickable; }
    void setFlickable(QQuickItem *flickable);
    double margin() const { return m_margin; }
    void setMargin(double margin);

    /// The content position that shows the span [top, bottom] of the content in a view of @p viewHeight, moving
    /// as little as possible from @p contentY; the span's top wins when it does not fit.
    static double revealedY(double contentY, double viewHeight, double contentHeight, double top, double bottom);

Q_SIGNALS:
    void flickableChanged();
    void marginChanged();

private:
    void watchWindow();
    void reveal();

    QPointer<QQuickItem> m_flickable;
    QPointer<QQuickWindow> m_window;
    double m_margin = 16;
};
