/*
 * Mirrors the state's supply busy flag and error code as busy and a sentence in the state's
 * language. Saves go through the state's listVehicle, and saved() is emitted when a save finishes
 * with no error while the screen has not left.
 */
#include "listvehiclecontroller.h"

using namespace Qt::Literals::StringLiterals;

ListVehicleController::ListVehicleController(QObject *parent)
    : StateBound(parent)
{
}

QString ListVehicleController::errorTextFor(const QString &code, bool km)
{
    if (code == u"owner_required")
        return km ? u"បញ្ជាក់ថាអ្នកជាម្ចាស់យាន។"_s : u"Confirm that you own the vehicle."_s;
    if (code == u"platform_fleet") {
        return km ? u"Orvo មិនដំណើរការយានស្វយ័ត ឬកងយានផ្ទាល់ខ្លួននៅកម្ពុជាទេ។"_s
                  : u"Orvo does not operate autonomous or company-owned vehicles in Cambodia."_s;
    }
    // Every other code, including unknown ones, gets the missing-kind sentence.
    return km ? u"បញ្ចូលប្រភេទយាន។"_s : u"Enter a vehicle kind."_s;
}

void ListVehicleController::save(const QString &kind, const QString &note, bool ownerConfirmed, bool withDriver)
{
    // A save while another is still busy, or after leave(), is dropped.
    if (!m_state || m_busy || m_left)
        return;
    m_state->listVehicle(kind, note, ownerConfirmed, withDriver, this, [this] {
        if (!m_left && !m_state->supplyError())
            Q_EMIT saved();
    });
}

void ListVehicleController::firstFrameDrawn()
{
    // Clears the supply error only once per controller, on the first frame, and only while the
    // screen is still shown.
    if (m_drawn || m_left || !m_state)
        return;
    m_drawn = true;
    m_state->clearSupplyError();
}

void ListVehicleController::refresh()
{
    const bool busy = m_state && m_state->supplyBusy();
    const std::optional<QString> code = m_state ? m_state->supplyError() : std::nullopt;
    QString text = code ? errorTextFor(*code, m_state->isKhmer()) : QString();
    if (busy == m_busy && text == m_errorText)
        return;
    m_busy = busy;
    m_errorText = std::move(text);
    Q_EMIT viewChanged();
}
