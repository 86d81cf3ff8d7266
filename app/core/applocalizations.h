#pragma once

#include <QObject>
#include <QString>
#include <QQmlEngine>
#include <QtQmlIntegration>

#include <memory>

/// @brief The localization of the window, in one of its two kinds. Screens only ask which kind is current and
/// keep their Khmer–English text pairs next to the place that shows them.
class AppLocalizations
{
public:
    virtual ~AppLocalizations() = default;
    virtual QString languageCode() const = 0;
    /// The pay screen's delivery sentence for a driving estimate.
    virtual QString deliveryMinutes(int minutes) const = 0;
};

class AppLocalizationsEn final : public AppLocalizations
{
public:
    QString languageCode() const override;
    QString deliveryMinutes(int minutes) const override;
};

class AppLocalizationsKm final : public AppLocalizations
{
public:
    QString languageCode() const override;
    QString deliveryMinutes(int minutes) const override;
};

/// True for the two languages the app speaks.
bool isSupportedLanguage(const QString &languageCode);

/// The localization for a language; throws std::invalid_argument for a language the app does not speak.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QString &languageCode);

class KivoState;

/// @brief QML's view of the current localization: `L.km ? "ខ្មែរ" : "English"`. It follows the state's language.
class LocalizationScope : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(L)
    QML_SINGLETON
    Q_PROPERTY(bool km READ isKhmer NOTIFY kindChanged)

public:
    explicit LocalizationScope(KivoState &state, QObject *parent = nullptr);
    static LocalizationScope *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    const AppLocalizations &current() const { return *m_current; }
    bool isKhmer() const;
    Q_INVOKABLE QString deliveryMinutes(int minutes) const { return m_current->deliveryMinutes(minutes); }

Q_SIGNALS:
    void kindChanged();

private:
    void follow();

    KivoState &m_state;
    std::unique_ptr<AppLocalizations> m_current;
};
