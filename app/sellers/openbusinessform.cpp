/*
 * Backs the open-business form. save forwards to the state's supply save and emits saved from its
 * completion callback when no error was left. busy and errorText read the state's supply status,
 * and refresh re-signals both whenever the state changes.
 */
#include "openbusinessform.h"

#include "core/state.h"

using namespace Qt::Literals::StringLiterals;

OpenBusinessForm::OpenBusinessForm(QObject *parent)
    : StateBound(parent)
{
}

QStringList OpenBusinessForm::kinds()
{
    // Plain ids rather than display words, so the same chips serve both languages.
    return { u"restaurant"_s, u"computers"_s, u"baby"_s, u"pharmacy"_s, u"grocery"_s, u"clinic"_s, u"clothes"_s,
        u"hardware"_s };
}

QString OpenBusinessForm::errorSentence(const QString &code, bool km)
{
    // seller_kyc comes from the seller check. Any other code, such as business_invalid for a blank
    // kind or name, gets the kind-and-name sentence.
    if (code == u"seller_kyc")
        return km ? u"បញ្ចូលឈ្មោះ ទូរស័ព្ទ និងលេខអត្តសញ្ញាណអ្នកលក់។"_s : u"Enter the seller name, phone, and ID number."_s;
    return km ? u"បញ្ចូលប្រភេទ និងឈ្មោះ។"_s : u"Enter a kind and a name."_s;
}

bool OpenBusinessForm::busy() const
{
    return m_state && m_state->supplyBusy();
}

QString OpenBusinessForm::errorText() const
{
    if (!m_state || !m_state->supplyError())
        return QString();
    return errorSentence(*m_state->supplyError(), m_state->isKhmer());
}

void OpenBusinessForm::save(const QString &kind, const QString &name, const QString &note, const QString &idNumber,
    const QString &sellerName, const QString &sellerPhone)
{
    // A second tap while a save runs would start another save, so it is ignored.
    if (!m_state || m_state->supplyBusy())
        return;
    m_state->openBusiness(kind, name, note, idNumber, sellerName, sellerPhone, this, [this] {
        // The callback runs when the save ends, so the state and its error are read again at that
        // point.
        if (m_state && !m_state->supplyError())
            Q_EMIT saved();
    });
}

void OpenBusinessForm::clearLeftover()
{
    if (m_state)
        m_state->clearSupplyError();
}
