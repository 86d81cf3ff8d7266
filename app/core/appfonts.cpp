#include "appfonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

using namespace Qt::Literals::StringLiterals;

namespace {
bool addFont(const QString &path, const QString &family, QString *error)
{
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(family)) {
        if (error)
            *error = u"could not load the font "_s + path;
        return false;
    }
    return true;
}
} // namespace

bool loadAppFonts(QString *error)
{
    const QString base = u":/orvo/fonts/"_s;
    if (!addFont(base + u"KantumruyPro-Regular.ttf"_s, appFontFamily, error)
        || !addFont(base + u"KantumruyPro-SemiBold.ttf"_s, appFontFamily, error)
        || !addFont(base + u"KantumruyPro-Bold.ttf"_s, appFontFamily, error)
        || !addFont(base + u"MaterialIcons-Regular.ttf"_s, iconFontFamily, error))
        return false;
    QFont font(appFontFamily);
    font.setPixelSize(14);
    QGuiApplication::setFont(font);
    return true;
}
