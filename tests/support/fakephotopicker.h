#pragma once

#include "platform/photopicker.h"

#include <QList>
#include <QPointer>

/// @brief A chooser that stays open until the test answers it: choose() hands back bytes, answer() any outcome.
/// An answer reaches the asker only if it still exists, as with the real chooser.
class FakePhotoPicker final : public PhotoPicker
{
public:
    void pick(QObject *context, Done done) override { m_open.append({ QPointer<QObject>(context), std::move(done) }); }

    int openCount() const { return int(m_open.size()); }
    void choose(const QByteArray &bytes) { answer({ Outcome::picked, bytes }); }
    void cancel() { answer({ Outcome::cancelled, {} }); }
    /// Answers the oldest open chooser; false when none is open.
    bool answer(const Pick &pick)
    {
        if (m_open.isEmpty())
            return false;
        const Open open = m_open.takeFirst();
        if (open.context)
            open.done(pick);
        return true;
    }

private:
    struct Open
    {
        QPointer<QObject> context;
        Done done;
    };
    QList<Open> m_open;
};
