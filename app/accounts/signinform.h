#pragma once

#include "core/statebound.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

/// @brief Backs the sign-in screen: its log-in or register mode, the sentence for the state's error, and the
/// calls of its six buttons. While a sign-in runs the calls do nothing, as the disabled buttons suggest, so
/// Enter in a field cannot start a second one.
class SignInForm : public StateBound<QObject>
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    /// On: the e-mail section creates an account; off: it logs in to one.
    Q_PROPERTY(bool registering READ registering NOTIFY registeringChanged)
    /// The sentence for the state's error code in the current language; empty when there is no error.
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    /// The build signs in against an auth server (off: on this device only).
    Q_PROPERTY(bool configured READ configured NOTIFY stateChanged)
    /// The server handed out a development code, even an empty one: the line shows whenever there is one.
    Q_PROPERTY(bool hasDevCode READ hasDevCode NOTIFY stateChanged)

public:
    explicit SignInForm(QObject *parent = nullptr);

    /// The sentence for an error code; codes are compared exactly, and unknown ones read as "failed".
    static QString errorSentence(const QString &code, bool km);
    /// The fixed handle a provider button passes; it names the account only where no server is configured.
    static QString demoHandle(const QString &provider);

    bool registering() const { return m_registering; }
    QString errorText() const;
    bool configured() const;
    bool hasDevCode() const;

    Q_INVOKABLE void toggleRegister();
    Q_INVOKABLE void continueWith(const QString &provider);
    Q_INVOKABLE void submitEmail(const QString &email, const QString &password, const QString &name);
    Q_INVOKABLE void submitPhone(const QString &phone, const QString &code);

Q_SIGNALS:
    void registeringChanged();
    void stateChanged();

private:
    bool ready() const;
    void refresh() override { Q_EMIT stateChanged(); }

    bool m_registering = false;
};
