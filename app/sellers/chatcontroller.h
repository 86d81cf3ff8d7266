#pragma once

#include "core/statebound.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

/// What a screen reader says for one message: who sent it, then the text. In a thread of the user's own business
/// the other side is the customer; elsewhere the customer is the user.
QString spokenChatMessage(bool fromBusiness, const QString &text, bool owned, bool km);

/// @brief Backs a chat screen: whether the thread belongs to one of the user's businesses (who may then answer as
/// it), and sending the typed text as either side.
class ChatController : public StateBound<QObject>
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString threadKey READ threadKey WRITE setThreadKey NOTIFY threadKeyChanged)
    /// The thread is one of the user's businesses, so the business side can be written here.
    Q_PROPERTY(bool owned READ owned NOTIFY ownedChanged)

public:
    explicit ChatController(QObject *parent = nullptr);

    const QString &threadKey() const { return m_threadKey; }
    void setThreadKey(const QString &key);
    bool owned() const { return m_owned; }

    /// Sends @p text into the thread; blank text sends nothing.
    Q_INVOKABLE void send(bool fromBusiness, const QString &text);
    Q_INVOKABLE static QString spoken(bool fromBusiness, const QString &text, bool owned, bool km)
    {
        return spokenChatMessage(fromBusiness, text, owned, km);
    }

Q_SIGNALS:
    void threadKeyChanged();
    void ownedChanged();

protected:
    // The state is taken as soon as QML has made the object, not when the screen is complete: a reply button that
    // turned visible during completion would stay out of the screen's first layouts.
    void classBegin() override;

private:
    void refresh() override;

    QString m_threadKey;
    bool m_owned = false;
};
