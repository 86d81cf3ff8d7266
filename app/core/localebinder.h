#pragma once

#include <QObject>
#include <QString>

#include <memory>

class KivoState;
class QQmlEngine;
class QTranslator;

/// @brief Keeps the toolkit's locale and its own control texts (Qt's translations, where it has them) in step
/// with the state's language. The system locale never decides the window's language.
class LocaleBinder : public QObject
{
public:
    LocaleBinder(KivoState &state, QQmlEngine &engine, QObject *parent = nullptr);
    ~LocaleBinder() override;

private:
    void apply();

    KivoState &m_state;
    QQmlEngine &m_engine;
    QString m_applied;
    std::unique_ptr<QTranslator> m_translator;
};
