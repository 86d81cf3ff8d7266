#pragma once

class KivoState;
class QQmlEngine;

/// @brief Gives the screens of one QML engine their state: the process (or a test) provides the state before
/// loading any QML, and the KivoState singleton of that engine is that object.
class KivoScope
{
public:
    static void provide(QQmlEngine &engine, KivoState &state);
    /// The state provided for @p engine, or nullptr.
    static KivoState *stateFor(const QQmlEngine *engine);
};
