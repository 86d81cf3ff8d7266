#pragma once

#include <QUrl>

class GraphicsWarmUp;
class KivoState;
class QQmlApplicationEngine;
class QQmlEngine;

/// The window's root QML file.
inline const QUrl mainWindowUrl = QUrl(QStringLiteral("qrc:/qt/qml/Orvo/core/Main.qml"));

/// The screen the window starts on: nobody is signed in when the process starts.
inline const QUrl signInScreenUrl = QUrl(QStringLiteral("qrc:/qt/qml/Orvo/accounts/SignInScreen.qml"));

/// Prepares @p engine to show the window of @p state: the module's import path, the state for every screen,
/// the toolkit's locale following the state's language, the screen-reader view of text fields, and the provider
/// of item photos. The process and the screen tests share it.
void prepareEngine(QQmlEngine &engine, KivoState &state);

/// Loads the window into @p engine, prepared by prepareEngine(). The window's file and the first screen are compiled
/// while @p graphicsWarmUp (if any) is still loading the graphics driver; the window is made once it has finished.
void loadMainWindow(QQmlApplicationEngine &engine, GraphicsWarmUp *graphicsWarmUp = nullptr);
