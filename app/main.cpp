/*
 * Starts the application. It warms up graphics, registers the platform components, loads fonts and
 * sets the Material style. It then builds the platform services, the single state and the QML
 * engine, and loads the main window. Failure to load fonts, to create the root object, or to
 * produce any root object exits with code 1. The process runs the event loop until quit.
 */
#include "core/appfonts.h"
#include "core/appengine.h"
#include "core/exitafterfirstframe.h"
#include "core/state.h"
#include "platform/graphicswarmup.h"
#include "platform/platformcomponents.h"
#include "platform/qtclock.h"
#include "platform/qtdesktop.h"
#include "platform/qthttpclient.h"
#include "platform/qtlocationsource.h"
#include "platform/qtphotopicker.h"
#include "platform/qtscheduler.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>

// Links the statically built QML module so its types resolve without a plugin on disk.
Q_IMPORT_QML_PLUGIN(OrvoPlugin)

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // First, so that the driver loads while the fonts, the state and the window's contents are prepared.
    GraphicsWarmUp graphicsWarmUp;
    // Registered before any QML loads, so the types are known when the window is created.
    registerPlatformComponents(defaultPlatformComponents());

    const bool exitAfterFirstFrame = app.arguments().contains(u"--exit-after-first-frame"_s);

    QString fontError;
    // Fonts are loaded before the style and the window. Without them the program reports the error
    // and stops.
    if (!loadAppFonts(&fontError)) {
        reportFontFailure(fontError);
        return 1;
    }
    QQuickStyle::setStyle(u"Material"_s);

    QtScheduler scheduler;
    QtClock clock;
    QtHttpClient http;
    QtBrowser browser;
    QtClipboard clipboard;
    QtLocationSource location(&scheduler);
    QtPhotoPicker photos;
    // Platform holds pointers to the services above. Since the state is declared after them, it is
    // destroyed first and never outlives what it points to.
    const Platform platform { &scheduler, &clock, &http, &browser, &clipboard, &location, &photos };

    // The one state of the process: created before the window, alive until the process ends.
    KivoState state(platform);

    QQmlApplicationEngine engine;
    prepareEngine(engine, state);

    // Queued, so the exit takes effect once the event loop runs.
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    loadMainWindow(engine, &graphicsWarmUp);
    // A load that produced no root object ends the program here, before the loop starts.
    if (engine.rootObjects().isEmpty())
        return 1;

    if (exitAfterFirstFrame) {
        if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()))
            exitAfterFirstFrameOf(*window);
    }
    return app.exec();
}
