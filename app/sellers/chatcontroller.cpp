/*
 * Backs a chat screen from the shared state. Setting the thread key recomputes whether the user
 * owns that thread's business. send hands the text to the state, which drops blank text and
 * records the business's reply delays. classBegin takes the state before completion, so owned is
 * already right for the first layout.
 */
#include "chatcontroller.h"

#include "core/state.h"

using namespace Qt::Literals::StringLiterals;

// Example: a customer's "hi" in the user's own business thread, in English, reads "Customer: hi";
// in anyone else's thread it reads "You: hi".
QString spokenChatMessage(bool fromBusiness, const QString &text, bool owned, bool km)
{
    QString sender;
    if (fromBusiness)
        sender = km ? u"អាជីវកម្ម"_s : u"Business"_s;
    else if (owned)
        sender = km ? u"អតិថិជន"_s : u"Customer"_s;
    else
        sender = km ? u"អ្នក"_s : u"You"_s;
    return sender + (km ? u"៖ "_s : u": "_s) + text;
}

ChatController::ChatController(QObject *parent)
    : StateBound(parent)
{
}

void ChatController::setThreadKey(const QString &key)
{
    if (key == m_threadKey)
        return;
    m_threadKey = key;
    Q_EMIT threadKeyChanged();
    refresh();
}

void ChatController::classBegin()
{
    if (!m_state)
        setState(KivoScope::stateFor(qmlEngine(this)));
}

void ChatController::send(bool fromBusiness, const QString &text)
{
    if (m_state)
        m_state->sendMessage(fromBusiness, m_threadKey, text);
}

void ChatController::refresh()
{
    // A business opened, or the user signed out, while the chat is open.
    const bool owned = m_state && m_state->owns(m_threadKey);
    // Signals only a real change, so bindings see nothing when a state refresh leaves ownership
    // alone.
    if (owned == m_owned)
        return;
    m_owned = owned;
    Q_EMIT ownedChanged();
}
