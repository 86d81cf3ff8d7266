#pragma once

#include "core/statebound.h"
#include "platform/photopicker.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include <optional>

/// @brief Backs the add-item screen of one business: the photo chosen so far (held here until the save), what
/// went wrong with the last file chosen, the save's error, and the price as the field's text reads.
class AddItemForm : public StateBound<QObject>
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString businessId READ businessId WRITE setBusinessId NOTIFY businessIdChanged)
    Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY photoChanged)
    /// The photo's key for ItemPhotos.source; empty without a photo.
    Q_PROPERTY(QString photoKey READ photoKey NOTIFY photoChanged)
    /// The file chooser is open; a second one is not opened meanwhile.
    Q_PROPERTY(bool choosing READ choosing NOTIFY choosingChanged)
    /// Why the last file chosen did not become the photo, as a sentence; empty when it did.
    Q_PROPERTY(QString photoProblem READ photoProblem NOTIFY textsChanged)
    /// The sentence for the last save's error; empty before a save or after one that worked.
    Q_PROPERTY(QString errorText READ errorText NOTIFY textsChanged)

public:
    enum class PhotoProblem { none, tooLarge, unreadable, empty };

    explicit AddItemForm(QObject *parent = nullptr);

    /// The price typed: the trimmed text as a decimal number with an optional sign, point and exponent
    /// ("3", " 0.01 ", "-1", "2e3"); any other text is 0. Too large a number is infinite.
    static double priceOf(const QString &text);
    static QString errorSentence(const QString &code, bool km);
    static QString photoSentence(PhotoProblem problem, bool km);

    const QString &businessId() const { return m_businessId; }
    void setBusinessId(const QString &id);
    bool hasPhoto() const { return !m_photo.isEmpty(); }
    const QByteArray &photo() const { return m_photo; }
    const QString &photoKey() const { return m_photoKey; }
    bool choosing() const { return m_choosing; }
    QString photoProblem() const;
    const std::optional<QString> &errorCode() const { return m_errorCode; }
    QString errorText() const;

    /// Opens the file chooser; a file chosen becomes the photo, a cancelled chooser changes nothing.
    Q_INVOKABLE void choosePhoto();
    /// Adds the item; saved() when it was added, the error's sentence otherwise.
    Q_INVOKABLE void save(const QString &description, const QString &priceText);

Q_SIGNALS:
    void businessIdChanged();
    void photoChanged();
    void choosingChanged();
    void textsChanged();
    void saved();

private:
    void refresh() override { Q_EMIT textsChanged(); }
    void takePick(const PhotoPicker::Pick &pick);
    void setPhotoProblem(PhotoProblem problem);

    QString m_businessId;
    QByteArray m_photo;
    QString m_photoKey;
    bool m_choosing = false;
    PhotoProblem m_photoProblem = PhotoProblem::none;
    std::optional<QString> m_errorCode;
};
