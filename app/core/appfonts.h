#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

/// The family that draws every text, Khmer and Latin.
inline const QString appFontFamily = QStringLiteral("Kantumruy Pro");
/// The family of the pictograms.
inline const QString iconFontFamily = QStringLiteral("Material Icons");

/// Loads the faces of Kantumruy Pro compiled into the app (the first screen uses all three) and makes it the
/// default. False, with the reason in @p error, when a face cannot be loaded: the app must not start and draw
/// Khmer as boxes.
bool loadAppFonts(QString *error);

/// Loads the icon font compiled into the app, once; later calls only answer. The first screen has no
/// pictogram, so this waits for the first one (IconFont). False, with the reason in @p error, on failure.
bool loadIconFont(QString *error);

/// Adds the font file at @p path and checks that it holds @p family; false, with the reason in @p error, if not.
bool addFontFile(const QString &path, const QString &family, QString *error);

/// Says on the standard error why the app cannot run with its fonts.
void reportFontFailure(const QString &error);

/// @brief The icon font's family for QML. Made on first use, so the font loads before the first pictogram is
/// laid out; if it cannot load, the app says why and ends as it would at start.
class IconFont : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)

public:
    explicit IconFont(QObject *parent = nullptr);

    QString family() const { return iconFontFamily; }
};
