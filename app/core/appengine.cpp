#include "appengine.h"

#include "kivoscope.h"
#include "localebinder.h"
#include "sellers/itemphotoprovider.h"
#include "ui/textinputaccessible.h"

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
