/*
 * Defines the delayed save shared by opening a business and listing a vehicle, and how its error
 * is cleared.
 */
#include "state.h"

#include "platform/scheduler.h"

#include <QPointer>

#include <chrono>

using namespace std::chrono_literals;

namespace {
constexpr auto supplySaveDelay = 280ms;
} // namespace

void KivoState::runSupplySave(SupplyCheck check, std::function<void()> append, QObject *context,
    std::function<void()> done)
{
    m_supplyError.reset();
    m_supplyBusy = true;
    Q_EMIT changed();

    // The QPointer becomes null if the context dies during the 280 ms wait. The guarded flag
    // separates "no context given", where done still runs, from "context gone", where done is
    // skipped.
    const QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    m_platform.scheduler->after(supplySaveDelay, this,
        [this, check = std::move(check), append = std::move(append), guard, guarded, done = std::move(done)] {
            // A returned code becomes the error and append is skipped.
            if (const std::optional<QString> code = check())
                m_supplyError = code;
            else
                append();
            m_supplyBusy = false;
            Q_EMIT changed();
            if (done && (!guarded || guard))
                done();
        });
}

void KivoState::clearSupplyError()
{
    // With nothing to clear it returns without emitting.
    if (!m_supplyError && !m_supplyBusy)
        return;
    m_supplyError.reset();
    m_supplyBusy = false;
    Q_EMIT changed();
}
