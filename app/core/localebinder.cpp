/*
 * Applies the state's language to the process: the default QLocale, Qt's own translation catalogue
 * from Qt's translations path, and the QML engine's UI language followed by a retranslate. It runs
 * once in the constructor and again on every state change, doing nothing while the code matches
 * the one last applied.
 */
#include "localebinder.h"

#include "state.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlEngine>
#include <QTranslator>

using namespace Qt::Literals::StringLiterals;

LocaleBinder::LocaleBinder(KivoState &state, QQmlEngine &engine, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_engine(engine)
{
    connect(&m_state, &KivoState::changed, this, &LocaleBinder::apply);
    apply();
}

LocaleBinder::~LocaleBinder()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

void LocaleBinder::apply()
{
    const QString language = m_state.languageCode();
    if (language == m_applied)
        return;
    m_applied = language;
    const QLocale locale(language);
    QLocale::setDefault(locale);

    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator = std::make_unique<QTranslator>();
    // When no catalogue exists for the language, the translator is dropped and none stays
    // installed.
    if (m_translator->load(locale, u"qt"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_translator.get());
    else
        m_translator.reset();

    m_engine.setUiLanguage(language);
    m_engine.retranslate();
}
