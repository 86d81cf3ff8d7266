/*
 * Loads the app's text and icon fonts from the resources and checks that each file holds the
 * expected family. The text faces load at start and become the default at 14 pixels. The icon font
 * loads when the first IconFont is made, and a failure there ends the app with status 1.
 */
#include "appfonts.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString fontFolder = u":/orvo/fonts/"_s;
}

bool addFontFile(const QString &path, const QString &family, QString *error)
{
    const int id = QFontDatabase::addApplicationFont(path);
    // A file that loads but names another family fails too.
    if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(family)) {
        if (error)
            *error = u"could not load the font "_s + path;
        return false;
    }
    return true;
}

bool loadAppFonts(QString *error)
{
    // Stops at the first face that fails, and the error names that file.
    if (!addFontFile(fontFolder + u"KantumruyPro-Regular.ttf"_s, appFontFamily, error)
        || !addFontFile(fontFolder + u"KantumruyPro-SemiBold.ttf"_s, appFontFamily, error)
        || !addFontFile(fontFolder + u"KantumruyPro-Bold.ttf"_s, appFontFamily, error))
        return false;
    QFont font(appFontFamily);
    font.setPixelSize(14);
    QGuiApplication::setFont(font);
    return true;
}

bool loadIconFont(QString *error)
{
    // Only a success sticks: after a failure, a later call tries again.
    static bool loaded = false;
    if (!loaded)
        loaded = addFontFile(fontFolder + u"MaterialIcons-Regular.ttf"_s, iconFontFamily, error);
    return loaded;
}

void reportFontFailure(const QString &error)
{
    std::fprintf(stderr, "Orvo: %s\n", qPrintable(error));
}

IconFont::IconFont(QObject *parent)
    : QObject(parent)
{
    QString error;
    if (!loadIconFont(&error)) {
        reportFontFailure(error);
        QCoreApplication::exit(1);
    }
}
