// The toolkit's floor for start-up: a Qt Quick Material window with one label in the app's font, exiting after
// its first frame like `orvo --exit-after-first-frame`.

#include "core/exitafterfirstframe.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (QFontDatabase::addApplicationFont(u":/orvo/fonts/KantumruyPro-Regular.ttf"_s) < 0)
        return 1;
    QQuickStyle::setStyle(u"Material"_s);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Controls
        ApplicationWindow {
            width: 1024; height: 720; visible: true
            font.family: "Kantumruy Pro"
            Label { anchors.centerIn: parent; text: "Orvo" }
        })");
    if (engine.rootObjects().isEmpty())
        return 1;
    exitAfterFirstFrameOf(*qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()));
    return app.exec();
}
