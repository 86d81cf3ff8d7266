/*
 * Builds the reply mark's dot colour and line, and keeps it current for one thread key.
 * replyMarkContent is a pure function of the reply time, the hours and the language.
 * ReplyMarkModel feeds it from the state's hoursFor and replySecondsFor on each refresh, and emits
 * markChanged only when the dot or the line differs.
 */
#include "replymark.h"

#include "core/state.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QString twoDigits(int hour)
{
    // Pads to two digits: 8 gives "08", while 21 stays "21".
    return QString::number(hour).rightJustified(2, u'0');
}
} // namespace

ReplyMarkContent replyMarkContent(std::optional<int> seconds, int open, int close, bool km)
{
    ReplyMarkContent content;
    QString label;
    QString minutesPart;
    // With no reply time there is no minutes part, but the working hours still follow.
    if (!seconds) {
        content.dot = QColor(0x8A, 0x6A, 0x2F);
        label = km ? u"មិនទាន់មានពេលឆ្លើយ"_s : u"No reply time yet"_s;
    } else {
        // Exactly 300 seconds still counts as fast; 301 is slow.
        const bool slow = *seconds > 300;
        content.dot = slow ? QColor(0xB4, 0x23, 0x18) : QColor(0x1B, 0x7F, 0x3A);
        label = slow ? (km ? u"ឆ្លើយយឺត"_s : u"Slow reply"_s) : (km ? u"ឆ្លើយរហ័ស"_s : u"Fast reply"_s);
        // Whole minutes, rounded up: a 61-second reply reads as 2 minutes.
        const int minutes = (*seconds + 59) / 60;
        minutesPart = u" · "_s + QString::number(minutes) + (km ? u" នាទី"_s : u" min"_s);
    }
    // The hours are shown as given, with no check that open precedes close.
    content.line = label + minutesPart + u" · "_s + (km ? u"ម៉ោងធ្វើការ "_s : u"Working hours "_s) + twoDigits(open)
        + u"–"_s + twoDigits(close);
    return content;
}

ReplyMarkModel::ReplyMarkModel(QObject *parent)
    : StateBound(parent)
{
}

void ReplyMarkModel::setThreadKey(const QString &key)
{
    // The same key does no work and emits nothing.
    if (key == m_threadKey)
        return;
    m_threadKey = key;
    Q_EMIT threadKeyChanged();
    refresh();
}

void ReplyMarkModel::refresh()
{
    if (!m_state)
        return;
    const auto [open, close] = m_state->hoursFor(m_threadKey);
    const ReplyMarkContent next
        = replyMarkContent(m_state->replySecondsFor(m_threadKey), open, close, m_state->isKhmer());
    // Skips the signal when a state change leaves the mark as it was.
    if (next.dot == m_content.dot && next.line == m_content.line)
        return;
    m_content = next;
    Q_EMIT markChanged();
}
