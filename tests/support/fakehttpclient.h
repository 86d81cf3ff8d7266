#pragma once

#include "platform/httpclient.h"
#include "platform/scheduler.h"

#include <QList>
#include <QPointer>

/// @brief Records every request; the test answers them one by one, in any order.
class FakeHttpClient final : public HttpClient
{
public:
    struct Pending
    {
        HttpRequest request;
        QPointer<QObject> context;
        bool guarded;
        Done done;
        bool answered = false;
    };

    void send(const HttpRequest &request, QObject *context, Done done) override
    {
        m_requests.append(Pending { request, context, context != nullptr, std::move(done) });
        if (m_deadlines && request.deadline.count() > 0) {
            const int index = count() - 1;
            m_deadlines->after(request.deadline, nullptr, [this, index] {
                if (!m_requests.at(index).answered)
                    fail(index, QStringLiteral("no reply within the time limit"));
            });
        }
    }

    /// From now on a request that carries a deadline fails when the deadline passes on @p scheduler, as the real
    /// client's does, unless the test has answered it before.
    void expireOn(Scheduler *scheduler) { m_deadlines = scheduler; }
    bool answered(int index) const { return m_requests.at(index).answered; }

    int count() const { return int(m_requests.size()); }
    const HttpRequest &request(int index) const { return m_requests.at(index).request; }
    const HttpRequest &last() const { return m_requests.constLast().request; }

    /// Answers request @p index (once) with a completed reply.
    void reply(int index, int status, const QByteArray &body, const QByteArray &contentType = "application/json")
    {
        HttpReply reply;
        reply.status = status;
        reply.body = body;
        reply.contentType = contentType;
        answer(index, reply);
    }
    /// Fails request @p index at the transport level.
    void fail(int index, const QString &error = QStringLiteral("Connection refused"))
    {
        HttpReply reply;
        reply.transportError = error;
        answer(index, reply);
    }

private:
    void answer(int index, const HttpReply &reply)
    {
        Pending &pending = m_requests[index];
        Q_ASSERT(!pending.answered);
        pending.answered = true;
        if (!pending.guarded || pending.context)
            pending.done(reply);
    }

    QList<Pending> m_requests;
    Scheduler *m_deadlines = nullptr;
};
