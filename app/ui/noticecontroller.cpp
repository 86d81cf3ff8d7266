/*
 * Shows one notice at a time and hides it after showTime. Each show cancels the pending hide,
 * turns shown off and on again, and books a new hide through the scheduler. Without a scheduler,
 * whether set by hand or taken from the engine's state at componentComplete, show does nothing.
 */
#include "noticecontroller.h"

#include "core/kivoscope.h"
#include "core/state.h"

#include <QQmlEngine>

NoticeController::NoticeController(QObject *parent)
    : QObject(parent)
{
}

NoticeController::~NoticeController()
{
    cancelHide();
}

void NoticeController::show(const QString &text)
{
    if (text.trimmed().isEmpty() || !m_scheduler)
        return;
    cancelHide();
    // Hidden for a moment, so that a screen reader announces the new notice even when its text is the same.
    setShown(false);
    if (text != m_text) {
        m_text = text;
        Q_EMIT textChanged();
    }
    setShown(true);
    m_hideTask = m_scheduler->after(showTime, this, [this] {
        m_hideTask = 0;
        setShown(false);
    });
}

void NoticeController::hide()
{
    cancelHide();
    setShown(false);
}

void NoticeController::setScheduler(Scheduler *scheduler)
{
    cancelHide();
    m_scheduler = scheduler;
}

void NoticeController::componentComplete()
{
    if (m_scheduler)
        return;
    if (const KivoState *state = KivoScope::stateFor(qmlEngine(this)))
        m_scheduler = state->platform().scheduler;
}

void NoticeController::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
}

void NoticeController::cancelHide()
{
    // The task id is cleared even without a scheduler, so no later call cancels a task by a stale
    // id.
    if (m_hideTask != 0 && m_scheduler)
        m_scheduler->cancel(m_hideTask);
    m_hideTask = 0;
}
