#pragma once

#include <QString>

/// The family that draws every text, Khmer and Latin.
inline const QString appFontFamily = QStringLiteral("Kantumruy Pro");
/// The family of the pictograms.
inline const QString iconFontFamily = QStringLiteral("Material Icons");

/// Loads the fonts compiled into the app and makes Kantumruy Pro the default. False, with the reason in
/// @p error, when a font cannot be loaded: the app must not start and draw Khmer as boxes.
bool loadAppFonts(QString *error);
