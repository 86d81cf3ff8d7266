#pragma once

#include "kivoscope.h"
#include "state.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>

/// @brief What every object that QML makes and that follows the state has in common: once QML has made it, it
/// takes the state of its engine (unless a test gave it one first) and re-reads what it shows on each change.
///
/// A concrete class derives from StateBound<QObject> (or another QObject class) and declares
/// Q_INTERFACES(QQmlParserStatus).
template <typename Base> class StateBound : public Base, public QQmlParserStatus
{
public:
    using Base::Base;

    /// Follows @p state instead of the engine's (tests, benchmarks).
    void setState(KivoState *state)
    {
        QObject *self = this;
        if (m_state)
            QObject::disconnect(m_state, nullptr, self, nullptr);
        m_state = state;
        if (m_state)
            QObject::connect(m_state, &KivoState::changed, self, [this] { refresh(); });
        stateAttached();
    }

    void classBegin() override { }
    void componentComplete() override
    {
        if (!m_state)
            setState(KivoScope::stateFor(qmlEngine(this)));
    }

protected:
    KivoState *state() const { return m_state; }
    /// Re-reads what this object shows; runs on every change of the state.
    virtual void refresh() = 0;
    /// Runs when a state is given (or taken away); re-reads by default.
    virtual void stateAttached() { refresh(); }

    QPointer<KivoState> m_state;
};
