#pragma once

#include <QColor>
#include <QObject>
#include "core/statebound.h"

#include <QString>
#include <QtQmlIntegration>

#include <optional>

/// @brief What a reply mark shows: a dot colour and one line.
struct ReplyMarkContent
{
    QColor dot;
    QString line;
};

/// The mark for a typical reply time (none: no reply time yet) and working hours, in Khmer or English.
ReplyMarkContent replyMarkContent(std::optional<int> seconds, int open, int close, bool km);

/// @brief Backs the ReplyMark view: follows the state and the key and gives the mark to show.
class ReplyMarkModel : public StateBound<QObject>
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString threadKey READ threadKey WRITE setThreadKey NOTIFY threadKeyChanged)
    Q_PROPERTY(QColor dotColor READ dotColor NOTIFY markChanged)
    Q_PROPERTY(QString text READ text NOTIFY markChanged)

public:
    explicit ReplyMarkModel(QObject *parent = nullptr);

    const QString &threadKey() const { return m_threadKey; }
    void setThreadKey(const QString &key);
    QColor dotColor() const { return m_content.dot; }
    QString text() const { return m_content.line; }

Q_SIGNALS:
    void threadKeyChanged();
    void markChanged();

private:
    void refresh() override;

    QString m_threadKey;
    ReplyMarkContent m_content;
};
