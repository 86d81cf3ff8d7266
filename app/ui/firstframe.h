#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQmlIntegration>

/// @brief Says once when the window has drawn its first frame with @p item in it: `FirstFrame { item: screen;
/// onDrawn: … }`. Nothing is said for an item destroyed before that.
class FirstFrame : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)

public:
    explicit FirstFrame(QObject *parent = nullptr);

    QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);

Q_SIGNALS:
    void itemChanged();
    void drawn();

private:
    void watchWindow();

    QPointer<QQuickItem> m_item;
    QMetaObject::Connection m_windowWatch;
    QMetaObject::Connection m_frameWatch;
    bool m_said = false;
};
