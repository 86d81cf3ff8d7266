/*
 * Stores the state as a dynamic property of the QML engine and reads it back, so each engine
 * carries its own state.
 */
#include "kivoscope.h"

#include "state.h"

#include <QQmlEngine>

namespace {
constexpr char stateProperty[] = "orvoKivoState";
}

void KivoScope::provide(QQmlEngine &engine, KivoState &state)
{
    engine.setProperty(stateProperty, QVariant::fromValue(static_cast<QObject *>(&state)));
}

KivoState *KivoScope::stateFor(const QQmlEngine *engine)
{
    if (!engine)
        return nullptr;
    return qobject_cast<KivoState *>(engine->property(stateProperty).value<QObject *>());
}
