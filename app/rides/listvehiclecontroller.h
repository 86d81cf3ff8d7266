#pragma once

#include "core/statebound.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

/// @brief Backs the listing screen: the save with its busy mark and error sentence, the clearing of what an earlier
/// save left once the screen is drawn, and saved() after a save that left no error while the screen is still shown.
class ListVehicleController : public StateBound<QObject>
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool busy READ busy NOTIFY viewChanged)
    /// The sentence for the last save's error; empty when there is none.
    Q_PROPERTY(QString errorText READ errorText NOTIFY viewChanged)

public:
    explicit ListVehicleController(QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    const QString &errorText() const { return m_errorText; }

    /// The sentence for a listing error code, in Khmer or English.
    static QString errorTextFor(const QString &code, bool km);

    /// "Save vehicle".
    Q_INVOKABLE void save(const QString &kind, const QString &note, bool ownerConfirmed, bool withDriver);
    /// The screen's first frame is drawn: an error or busy mark left by an earlier save goes.
    Q_INVOKABLE void firstFrameDrawn();
    /// The screen is leaving: a save still running completes, but no longer closes it.
    Q_INVOKABLE void leave() { m_left = true; }

Q_SIGNALS:
    void viewChanged();
    void saved();

private:
    void refresh() override;

    bool m_busy = false;
    QString m_errorText;
    bool m_drawn = false;
    bool m_left = false;
};
