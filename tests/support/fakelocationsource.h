#pragma once

#include "platform/locationsource.h"

#include <QList>
#include <QPointer>

/// @brief Records every location request; the test answers them one by one.
class FakeLocationSource final : public LocationSource
{
public:
    void requestFix(QObject *context, Done done) override
    {
        m_requests.append(Pending { context, context != nullptr, std::move(done) });
    }

    int count() const { return int(m_requests.size()); }

    /// Answers request @p index (once) with a fix.
    void fix(int index, double lat, double lng) { answer(index, Fix { lat, lng }, QString()); }
    /// Answers request @p index (once) with none and @p error ("denied", "unavailable", "timeout").
    void fail(int index, const QString &error) { answer(index, std::nullopt, error); }

private:
    struct Pending
    {
        QPointer<QObject> context;
        bool guarded;
        Done done;
        bool answered = false;
    };

    void answer(int index, std::optional<Fix> fix, const QString &error)
    {
        Pending &pending = m_requests[index];
        Q_ASSERT(!pending.answered);
        pending.answered = true;
        if (!pending.guarded || pending.context)
            pending.done(fix, error);
    }

    QList<Pending> m_requests;
};
