#pragma once

#include "core/statebound.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

/// The portrait shown for a partner without a photo of their own: a one-pixel PNG, decoded on first use.
const QByteArray &partnerPortrait();

/// @brief Backs the partner card of the pay screen: who drives the matched ride, in the window's language, and the
/// safety report. It signals a change only when what the card shows changed.
class PartnerCardController : public StateBound<QObject>
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    /// A ride partner is matched: the card shows; otherwise it takes no room.
    Q_PROPERTY(bool matched READ matched NOTIFY changed)
    Q_PROPERTY(QString partnerId READ partnerId NOTIFY changed)
    /// The partner's name in the window's language.
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString plate READ plate NOTIFY changed)
    Q_PROPERTY(QString staffId READ staffId NOTIFY changed)
    /// The photo store's key of the partner's photo, or of the built-in portrait.
    Q_PROPERTY(QString photoKey READ photoKey NOTIFY changed)

public:
    explicit PartnerCardController(QObject *parent = nullptr);

    bool matched() const { return !m_partnerId.isEmpty(); }
    const QString &partnerId() const { return m_partnerId; }
    const QString &name() const { return m_name; }
    const QString &plate() const { return m_plate; }
    const QString &staffId() const { return m_staffId; }
    const QString &photoKey() const { return m_photoKey; }

    /// Reports the shown partner for @p code ("intoxication", "violence" or "harassment"); reported() follows
    /// only when the report was recorded.
    Q_INVOKABLE void report(const QString &code);

Q_SIGNALS:
    void changed();
    void reported();

private:
    void stateAttached() override;
    void refresh() override;

    QString m_partnerId;
    QString m_name;
    QString m_plate;
    QString m_staffId;
    // Held while shown, so the photo store keeps the key's bytes.
    QByteArray m_photo;
    QString m_photoKey;
};
