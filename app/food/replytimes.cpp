/*
 * Measures and looks up how quickly a thread is answered. inHoursDelay turns a question and answer
 * time into a delay, counting only questions asked within working hours. averageSeconds reduces
 * stored delays to one figure. KivoState::replySecondsFor prefers that measured average over the
 * catalogue's figure, and hoursFor finds the hours by key.
 */
#include "replytimes.h"

#include "core/state.h"

#include <numeric>

std::optional<int> averageSeconds(const QList<int> &delays)
{
    if (delays.isEmpty())
        return std::nullopt;
    // Summed in qint64 so many large delays cannot overflow int. Example: {59, 60} sums to 119,
    // and 119 / 2 gives 59.
    const qint64 sum = std::accumulate(delays.begin(), delays.end(), qint64(0));
    return int(sum / delays.size());
}

bool isWorkingHour(const QDateTime &time, int open, int close)
{
    const int hour = time.time().hour();
    // Close is exclusive: with 8 and 21, 20:59 counts and 21:00 does not. If open is not below
    // close, no hour counts.
    return hour >= open && hour < close;
}

std::optional<qint64> inHoursDelay(const QDateTime &asked, int open, int close, const QDateTime &answered)
{
    if (!isWorkingHour(asked, open, close))
        return std::nullopt;
    // Whole seconds toward zero; a negative span (clock moved back) is no measurement.
    const qint64 seconds = asked.msecsTo(answered) / 1000;
    if (seconds < 0)
        return std::nullopt;
    return seconds;
}

// Business listings are searched first, then catalogue kitchens. An unknown key gets 8 to 21, the
// same as Kitchen's defaults.
std::pair<int, int> KivoState::hoursFor(const QString &key) const
{
    for (const BusinessListing &business : m_businesses) {
        if (business.id() == key)
            return { business.opensHour(), business.closesHour() };
    }
    if (const Kitchen *kitchen = Catalog::kitchenById(key))
        return { kitchen->opensHour(), kitchen->closesHour() };
    return { 8, 21 };
}

std::optional<int> KivoState::replySecondsFor(const QString &key) const
{
    if (const std::optional<int> measured = averageSeconds(m_replySeconds.value(key)))
        return measured;
    // With no measurements, a catalogue kitchen falls back to its fixed replySeconds. Other keys
    // have no reply time.
    if (const Kitchen *kitchen = Catalog::kitchenById(key))
        return kitchen->replySeconds();
    return std::nullopt;
}
