#include "paycontroller.h"

#include "core/state.h"
#include "qrfactory.h"
#include "stripecheckout.h"

#include <QFutureWatcher>
#include <QtConcurrentRun>

#include <exception>

using namespace Qt::Literals::StringLiterals;

PayController::PayController(QObject *parent)
    : StateBound(parent)
{
}

PayController::~PayController()
{
    cancelPending();
}

void PayController::componentComplete()
{
    StateBound::componentComplete();
    start();
}

void PayController::start()
{
    if (m_started || !m_state)
        return;
    m_started = true;
    m_orderId = m_state->newOrderId();
    m_note = m_state->note();
    // Before the first frame, so the details show the partner from the start; the state does not notify.
    m_state->syncRideMatch();
    rebuild();
}

PayController::Body PayController::body() const
{
    if (!m_started || !m_state)
        return BlankBody;
    if (!m_state->hasPayable())
        return EmptyCartBody;
    if (m_phase == QrPhase::loading)
        return LoadingBody;
    if (m_phase == QrPhase::error || !m_payload)
        return ErrorBody;
    return PaymentBody;
}

QString PayController::errorText() const
{
    const bool km = m_state && m_state->isKhmer();
    return errorTextFor(m_errorCode.value_or(u"failed"_s), km);
}

QString PayController::hint() const
{
    if (!m_state)
        return QString();
    return hintFor(selectedRail(), m_state->isKhmer(), StripeCheckout::hasPublishableKey());
}

bool PayController::cardRail() const
{
    return m_state && selectedRail().kind() == RailKind::stripe;
}

bool PayController::cashRail() const
{
    return m_state && selectedRail().kind() == RailKind::cash;
}

void PayController::setWindowWidth(qreal width)
{
    if (qFuzzyCompare(width, m_windowWidth))
        return;
    m_windowWidth = width;
    Q_EMIT windowWidthChanged();
}

QString PayController::hintFor(const PaymentRail &rail, bool km, bool publishableKey)
{
    switch (rail.kind()) {
    case RailKind::stripe:
        if (publishableKey) {
            return km ? u"Stripe រួចរាល់សម្រាប់ Visa, Mastercard, Discover, UnionPay និង Alipay — ស្កេន ឬប៉ះដើម្បីបង់។"_s
                      : u"Stripe is ready for Visa, Mastercard, Discover, UnionPay, and Alipay — scan or tap to pay."_s;
        }
        return km ? u"Stripe Checkout សម្រាប់ Visa, Mastercard, Discover, UnionPay និង Alipay។ ដាក់ STRIPE_PK ពេលមានសោពិត។"_s
                  : u"Stripe Checkout for Visa, Mastercard, Discover, UnionPay, and Alipay. Pass STRIPE_PK when you "
                    u"have a live publishable key."_s;
    case RailKind::khqr:
        // The bank's English label in both languages.
        return km ? u"ស្កេនដោយ "_s + rail.labelEn() + u" ឬ Bakong។ KHQR បង្កើតក្នុងឧបករណ៍ — មិនទាន់ភ្ជាប់គណនីពិត។"_s
                  : u"Scan with "_s + rail.labelEn()
                + u" or Bakong. KHQR is generated on-device — no live merchant account is connected."_s;
    case RailKind::generic:
        return km ? u"QR ទូទៅ សម្រាប់កម្មវិធីស្កេនផ្សេង។"_s : u"Generic fallback payload for other scanner apps."_s;
    case RailKind::cash:
        return km ? u"បង់ជារៀល ឬដុល្លារទៅដៃគូ ឬអ្នកលក់។ Orvo មិនទទួលសាច់ប្រាក់នេះទេ។"_s
                  : u"Pay the partner or seller in riel or US dollars. Orvo does not take the cash."_s;
    }
    return QString();
}

QString PayController::errorTextFor(const QString &code, bool km)
{
    if (code == u"invalid_amount")
        return km ? u"ចំនួនទឹកប្រាក់មិនត្រឹមត្រូវ។"_s : u"Enter a valid amount."_s;
    return km ? u"មិនអាចបង្កើតកូដ QR បានទេ។"_s : u"Could not create the QR code."_s;
}

void PayController::chooseRail(const QString &id)
{
    if (!m_started || m_left)
        return;
    m_state->setRail(id);
    rebuild();
}

void PayController::editNote(const QString &text)
{
    // Filling the field with the note it started from is not an edit.
    if (!m_started || m_left || text == m_note)
        return;
    m_note = text;
    m_state->setNote(text);
    Scheduler *scheduler = m_state->platform().scheduler;
    if (m_noteTask)
        scheduler->cancel(*m_noteTask);
    m_noteTask = scheduler->after(noteWait, this, [this] {
        m_noteTask.reset();
        rebuild();
    });
}

void PayController::retry()
{
    if (!m_started || m_left)
        return;
    rebuild();
}

void PayController::finishOrder()
{
    if (!m_started || m_left)
        return;
    // Nothing more is built for this visit: the order is done and the screen is going.
    leave();
    m_state->clearCart();
    Q_EMIT orderFinished();
}

void PayController::leave()
{
    if (!m_started || m_left)
        return;
    m_left = true;
    cancelPending();
    disconnect(m_state, nullptr, this, nullptr);
}

void PayController::rebuild()
{
    const int generation = ++m_generation;
    m_phase = QrPhase::loading;
    m_errorCode.reset();
    Q_EMIT viewChanged();
    Scheduler *scheduler = m_state->platform().scheduler;
    if (m_buildTask)
        scheduler->cancel(*m_buildTask);
    m_buildTask = scheduler->after(buildWait, this, [this, generation] {
        m_buildTask.reset();
        finishBuild(generation);
    });
}

void PayController::finishBuild(int generation)
{
    if (!isCurrent(generation))
        return;
    if (!m_state->hasPayable()) {
        m_phase = QrPhase::ready;
        Q_EMIT viewChanged();
        return;
    }
    const PaymentRail rail = selectedRail();
    if (rail.kind() == RailKind::cash) {
        // Cash needs no code: the pane shows the instruction instead.
        m_payload = PayPayload(u"CASH"_s);
        m_matrix = QrMatrix();
        m_phase = QrPhase::ready;
        Q_EMIT viewChanged();
        return;
    }
    try {
        // The text reads the state and the clock, so it is made here; only its matrix is left to the worker.
        encodeOffThread(generation,
            QrFactory::build(*m_state->platform().clock, m_state->city().nameEn(), m_note, m_orderId, rail,
                m_state->payableLabel(), m_state->totalUsd()));
    } catch (const QrException &error) {
        fail(error.code());
    } catch (const std::exception &) {
        fail(u"failed"_s);
    }
}

void PayController::encodeOffThread(int generation, const PayPayload &payload)
{
    using Result = std::optional<QrMatrix>;
    // A child of this controller: when the screen is destroyed the watcher goes with it, and a result that comes
    // later reaches nobody.
    auto *watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcher<Result>::finished, this, [this, watcher, generation, payload] {
        watcher->deleteLater();
        landBuild(generation, payload, watcher->result());
    });
    // The worker gets the text alone and touches no object of the UI thread.
    watcher->setFuture(QtConcurrent::run([text = payload.text()]() -> Result {
        try {
            return QrMatrix::encode(text);
        } catch (const std::exception &) {
            return std::nullopt; // no version holds the text
        }
    }));
}

void PayController::landBuild(int generation, const PayPayload &payload, const std::optional<QrMatrix> &matrix)
{
    // A newer build started while this one was on the worker, or the screen left: the result is stale.
    if (!isCurrent(generation))
        return;
    if (!matrix) {
        fail(u"failed"_s);
        return;
    }
    m_payload = payload;
    m_matrix = *matrix;
    m_phase = QrPhase::ready;
    Q_EMIT viewChanged();
}

void PayController::fail(const QString &code)
{
    m_errorCode = code;
    m_phase = QrPhase::error;
    Q_EMIT viewChanged();
}

bool PayController::isCurrent(int generation) const
{
    return !m_left && m_state && generation == m_generation;
}

void PayController::cancelPending()
{
    if (!m_state)
        return;
    Scheduler *scheduler = m_state->platform().scheduler;
    if (m_noteTask)
        scheduler->cancel(*m_noteTask);
    if (m_buildTask)
        scheduler->cancel(*m_buildTask);
    m_noteTask.reset();
    m_buildTask.reset();
}

PaymentRail PayController::selectedRail() const
{
    return MarketConfig::railById(m_state->railId());
}
