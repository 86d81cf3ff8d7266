#include "appengine.h"

#include "kivoscope.h"
#include "localebinder.h"
#include "platform/graphicswarmup.h"
#include "sellers/itemphotoprovider.h"
#include "ui/textinputaccessible.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>

using namespace Qt::Literals::StringLiterals;

void prepareEngine(QQmlEngine &engine, KivoState &state)
{
    engine.addImportPath(u"qrc:/qt/qml"_s);
    KivoScope::provide(engine, state);
    new LocaleBinder(state, engine, &engine);
    TextInputAccessible::install();
    ItemPhotoProvider::install(engine);
}

void loadMainWindow(QQmlApplicationEngine &engine, GraphicsWarmUp *graphicsWarmUp)
{
    // The engine keeps what these components compiled while they live; the window and its gate then find it ready.
    const QQmlComponent window(&engine, mainWindowUrl);
    const QQmlComponent firstScreen(&engine, signInScreenUrl);
    if (graphicsWarmUp)
        graphicsWarmUp->finish();
    engine.load(mainWindowUrl);
}
