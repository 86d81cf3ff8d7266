#pragma once

#include "core/statebound.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration>

/// @brief Backs the open-business screen: the kind suggestions, the save and its outcome, and the sentence for
/// the state's supply error. The save reports through the state; saved() says that it ended without an error,
/// and only while the form still exists. While a save runs, another does nothing.
class OpenBusinessForm : public StateBound<QObject>
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    /// The suggestion chips' words, the same in both languages.
    Q_PROPERTY(QStringList kinds READ kinds CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    /// The sentence for the state's supply error in the current language; empty without one.
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)

public:
    explicit OpenBusinessForm(QObject *parent = nullptr);

    static QStringList kinds();
    static QString errorSentence(const QString &code, bool km);

    bool busy() const;
    QString errorText() const;

    Q_INVOKABLE void save(const QString &kind, const QString &name, const QString &note, const QString &idNumber,
        const QString &sellerName, const QString &sellerPhone);
    /// Clears what an earlier save here or elsewhere left in the state (an error, a busy mark).
    Q_INVOKABLE void clearLeftover();

Q_SIGNALS:
    void stateChanged();
    void saved();

private:
    void refresh() override { Q_EMIT stateChanged(); }
};
