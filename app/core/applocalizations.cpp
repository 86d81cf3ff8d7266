/*
 * Chooses between two fixed localizations, English and Khmer, by language code, and keeps QML's
 * singleton L on the one matching the state's language. lookupAppLocalizations builds a fresh
 * object on each call and throws for any code but "en" or "km". LocalizationScope builds its
 * object from the state when constructed and, on each state change, rebuilds it only when the code
 * differs, then emits kindChanged.
 */
#include "applocalizations.h"

#include "kivoscope.h"
#include "state.h"

#include <QLocale>
#include <QQmlEngine>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

QString AppLocalizationsEn::languageCode() const
{
    return u"en"_s;
}

QString AppLocalizationsEn::deliveryMinutes(int minutes) const
{
    // For 12 this gives "Delivery is 12 minutes away"; the number is printed as given, with no
    // singular form for 1.
    return u"Delivery is "_s + QString::number(minutes) + u" minutes away"_s;
}

QString AppLocalizationsKm::languageCode() const
{
    return u"km"_s;
}

QString AppLocalizationsKm::deliveryMinutes(int minutes) const
{
    return u"ការដឹកនៅចម្ងាយ "_s + QString::number(minutes) + u" នាទី"_s;
}

bool isSupportedLanguage(const QString &languageCode)
{
    return languageCode == u"en" || languageCode == u"km";
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QString &languageCode)
{
    if (languageCode == u"en")
        return std::make_unique<AppLocalizationsEn>();
    if (languageCode == u"km")
        return std::make_unique<AppLocalizationsKm>();
    throw std::invalid_argument(
        (u"AppLocalizations could not load the unsupported locale \""_s + languageCode + u"\""_s).toStdString());
}

LocalizationScope::LocalizationScope(KivoState &state, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_current(lookupAppLocalizations(state.languageCode()))
{
    connect(&m_state, &KivoState::changed, this, &LocalizationScope::follow);
}

LocalizationScope *LocalizationScope::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    KivoState *state = KivoScope::stateFor(qmlEngine);
    if (!state)
        qFatal("No KivoState was provided for this QML engine (KivoScope::provide)");
    return new LocalizationScope(*state, qmlEngine);
}

bool LocalizationScope::isKhmer() const
{
    return dynamic_cast<const AppLocalizationsKm *>(m_current.get()) != nullptr;
}

void LocalizationScope::follow()
{
    if (m_current->languageCode() == m_state.languageCode())
        return;
    // If the state holds an unsupported code, the lookup throws before the assignment, so the old
    // localization stays.
    m_current = lookupAppLocalizations(m_state.languageCode());
    Q_EMIT kindChanged();
}
