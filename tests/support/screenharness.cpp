#include "screenharness.h"

#include "core/appfonts.h"
#include "core/appengine.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QTest>

Q_IMPORT_QML_PLUGIN(OrvoPlugin)

using namespace Qt::Literals::StringLiterals;

void ScreenHarness::prepareProcess()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    QString error;
    if (!loadAppFonts(&error))
        qFatal("%s", qPrintable(error));
    QQuickStyle::setStyle(u"Material"_s);
}

ScreenHarness::ScreenHarness(int width, int height)
    : m_state(std::make_unique<KivoState>(m_fakes.platform()))
{
    prepareProcess();
    prepareEngine(m_engine, *m_state);
    m_engine.load(mainWindowUrl);
    if (!m_engine.rootObjects().isEmpty())
        m_window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().constFirst());
    if (m_window) {
        resize(width, height);
        QTest::qWaitForWindowExposed(m_window);
    }
}

ScreenHarness::~ScreenHarness()
{
    // The window's bindings read the state: close the window before the state goes.
    if (m_window)
        m_window->close();
    qDeleteAll(m_engine.rootObjects());
}

QQuickItem *ScreenHarness::find(const QString &objectName) const
{
    if (!m_window)
        return nullptr;
    return m_window->findChild<QQuickItem *>(objectName);
}

void ScreenHarness::resize(int width, int height)
{
    m_window->resize(width, height);
    settle();
}

void ScreenHarness::settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (m_window)
        m_window->contentItem()->polish();
    QCoreApplication::processEvents();
}

void ScreenHarness::click(QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle();
}

QImage ScreenHarness::grab()
{
    settle();
    return m_window->grabWindow();
}

QString ScreenHarness::saveScreenshot(const QString &name)
{
    QString dir = qEnvironmentVariable("ORVO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::currentPath() + u"/screenshots"_s;
    QDir().mkpath(dir);
    const QString path = dir + u'/' + name + u".png"_s;
    grab().save(path);
    return path;
}
