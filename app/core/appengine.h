#pragma once

#include <QUrl>

class KivoState;
class QQmlEngine;

/// The window's root QML file.
inline const QUrl mainWindowUrl = QUrl(QStringLiteral("qrc:/qt/qml/Orvo/core/Main.qml"));

/// Prepares @p engine to show the window of @p state: the module's import path, the state for every screen,
/// the toolkit's locale following the state's language, the screen-reader view of text fields, and the provider
/// of item photos. The process and the screen tests share it.
void prepareEngine(QQmlEngine &engine, KivoState &state);
