#pragma once

#include "core/statebound.h"

#include <QObject>
#include <QtQmlIntegration>

/// @brief The partner card's share action. share() records the trip share and puts its text on the clipboard,
/// whether or not the card is still shown by the time the location lookup ends; copied() follows only while the
/// card (this object's owner) is still there, to show "Copied. Send it to the recipient.".
class PartnerShare : public StateBound<QObject>
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

public:
    explicit PartnerShare(QObject *parent = nullptr);

    /// @p recipient is "family" or "authorities".
    Q_INVOKABLE void share(const QString &recipient);

Q_SIGNALS:
    void copied();

private:
    void refresh() override { }
};
