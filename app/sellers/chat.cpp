// The store's chat operations: the threads of kitchens and businesses, and the reply delays they measure.

#include "core/state.h"
#include "food/replytimes.h"
#include "platform/clock.h"

#include <limits>

QList<ChatMessage> KivoState::thread(const QString &threadKey) const
{
    QList<ChatMessage> messages;
    for (const ChatMessage &message : m_messages) {
        if (message.threadKey() == threadKey)
            messages.append(message);
    }
    return messages;
}

std::optional<ChatMessage> KivoState::pendingCustomer(const QString &threadKey) const
{
    // The customer's latest message counts, and only while no business message follows it.
    for (auto message = m_messages.crbegin(); message != m_messages.crend(); ++message) {
        if (message->threadKey() == threadKey)
            return message->fromBusiness() ? std::nullopt : std::optional(*message);
    }
    return std::nullopt;
}

void KivoState::sendMessage(bool fromBusiness, const QString &threadKey, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    // One reading serves both the delay and the message, so the two never disagree.
    const QDateTime now = m_platform.clock->nowLocal();
    if (fromBusiness) {
        if (const std::optional<ChatMessage> pending = pendingCustomer(threadKey)) {
            const auto [open, close] = hoursFor(threadKey);
            if (const std::optional<qint64> delay = inHoursDelay(pending->sentAt(), open, close, now))
                m_replySeconds[threadKey].append(int(qMin<qint64>(*delay, std::numeric_limits<int>::max())));
        }
    }
    m_messages.append(ChatMessage(threadKey, trimmed, fromBusiness, now));
    Q_EMIT changed();
}
