#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQmlIntegration>

/// @brief Scrolls a Flickable so that the control holding the keyboard focus is in view: tabbing through a long
/// screen, or along a row wider than the window, never moves the focus out of sight.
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

    /// Along one axis: the content position that shows the span [start, end] of the content in a view of
    /// @p viewSize, moving as little as possible from @p position; the span's start wins when it does not fit.
    static double revealed(double position, double viewSize, double contentSize, double start, double end);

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
