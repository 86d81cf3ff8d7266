#include "appengine.h"

#include "kivoscope.h"
#include "localebinder.h"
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

void loadMainWindow(QQmlApplicationEngine &engine)
{
    // The engine keeps the compiled screen while this component lives; the window's gate then finds it ready.
    const QQmlComponent firstScreen(&engine, signInScreenUrl);
    engine.load(mainWindowUrl);
}
