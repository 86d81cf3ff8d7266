#pragma once

#include "core/records.h"
#include "core/statebound.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

/// @brief Backs the account screen: who is signed in, in the lines the screen shows. The user's businesses and
/// vehicles come from the state's list models.
class AccountSummary : public StateBound<QObject>
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    /// False only between a sign-out and the screen closing.
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY summaryChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY summaryChanged)
    /// «email · dara@example.com»: how the user signed in, and the handle the server reported.
    Q_PROPERTY(QString methodLine READ methodLine NOTIFY summaryChanged)

public:
    explicit AccountSummary(QObject *parent = nullptr);

    bool signedIn() const { return m_summary.signedIn; }
    const QString &displayName() const { return m_summary.displayName; }
    const QString &methodLine() const { return m_summary.methodLine; }

    /// A business card's second line: its kind and city id.
    Q_INVOKABLE QString businessLine(const BusinessListing &business) const;

Q_SIGNALS:
    void summaryChanged();

private:
    void refresh() override;

    struct Summary
    {
        bool signedIn = false;
        QString displayName;
        QString methodLine;
        bool operator==(const Summary &) const = default;
    };

    Summary m_summary;
};
