#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQmlIntegration>

/// @brief Keeps a list view at its end while the reader is there: rows added to its model, or a change of the
/// view's height, bring a view that showed its end to the new end; a reader who scrolled away stays where they are.
///
/// Whether the reader is at the end is read just before the change, from the view's own account of its end: a
/// list of rows of different heights only estimates its content height, and corrects the estimate as it lays
/// out rows, in steps that say nothing about the reader.
class EndFollower : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)

public:
    explicit EndFollower(QObject *parent = nullptr);

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

Q_SIGNALS:
    void viewChanged();

private Q_SLOTS:
    void followModel();
    void resized();

private:
    bool showsEnd() const;
    void moveToEndLater();
    void moveToEnd();

    QPointer<QQuickItem> m_view;
    QPointer<QAbstractItemModel> m_model;
    double m_lastHeight = 0;
    bool m_followRows = false;
    bool m_moveQueued = false;
};
