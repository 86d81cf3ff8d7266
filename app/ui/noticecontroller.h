#pragma once

#include "platform/scheduler.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQmlIntegration>

#include <chrono>

/// @brief Backs the window's bottom notice: one short message at a time, shown for a few seconds; a new notice
/// replaces the one shown and starts its own time. The wait goes through the scheduler of the engine's state.
class NoticeController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    /// Long enough to read two short sentences, or to hear them from a screen reader.
    static constexpr std::chrono::milliseconds showTime { 4000 };

    explicit NoticeController(QObject *parent = nullptr);
    ~NoticeController() override;

    const QString &text() const { return m_text; }
    bool shown() const { return m_shown; }

    /// Shows @p text for showTime. Blank text shows nothing.
    Q_INVOKABLE void show(const QString &text);
    Q_INVOKABLE void hide();

    /// For use outside QML (tests): wait on this scheduler instead of the engine's.
    void setScheduler(Scheduler *scheduler);

    void classBegin() override { }
    void componentComplete() override;

Q_SIGNALS:
    void textChanged();
    void shownChanged();

private:
    void setShown(bool shown);
    void cancelHide();

    Scheduler *m_scheduler = nullptr;
    Scheduler::TaskId m_hideTask = 0;
    QString m_text;
    bool m_shown = false;
};
