/*
 * Drives the app's real QML window inside a test. The constructor builds the state on faked ports,
 * prepares the engine and loads the main window, then sizes it and waits until it is exposed.
 * Lookups walk both the item tree and the object tree and prefer a visible match. Pushing,
 * scrolling and clicking all build on find and settle, which pumps events and deferred deletions
 * so that bindings and layouts catch up. The destructor closes the window and deletes the root
 * objects while the state member still exists.
 */
#include "screenharness.h"

#include "core/appfonts.h"
#include "core/appengine.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlExtensionPlugin>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QTest>

#include <functional>

// Registers the statically linked module plugin, so "import Orvo" resolves for the main window and
// the inline navigator below.
Q_IMPORT_QML_PLUGIN(OrvoPlugin)

using namespace Qt::Literals::StringLiterals;

namespace {
// The items a Repeater or a view creates are in the window's tree of items but not always in its tree of objects.
void collectItems(QQuickItem *item, const QString &objectName, QList<QQuickItem *> &found)
{
    // Depth-first with the parent before its children, so the outermost match comes first.
    if (item->objectName() == objectName)
        found.append(item);
    for (QQuickItem *child : item->childItems())
        collectItems(child, objectName, found);
}

void visibleItems(QQuickItem *item, QList<QQuickItem *> &found)
{
    // A hidden item hides everything under it, so its subtree is skipped unvisited.
    if (!item->isVisible())
        return;
    found.append(item);
    for (QQuickItem *child : item->childItems())
        visibleItems(child, found);
}
} // namespace

void ScreenHarness::prepareProcess()
{
    static bool prepared = false;
    // The static flag turns every call after the first, including the one in each constructor,
    // into a no-op.
    if (prepared)
        return;
    prepared = true;
    QString error;
    if (!loadAppFonts(&error))
        qFatal("%s", qPrintable(error));
    QQuickStyle::setStyle(u"Material"_s);
}

// m_fakes is declared before m_state, so its platform already exists when the state is made from
// it.
ScreenHarness::ScreenHarness(int width, int height)
    : m_state(std::make_unique<KivoState>(m_fakes.platform()))
{
    prepareProcess();
    prepareEngine(m_engine, *m_state);
    loadMainWindow(m_engine);
    // When loading fails, m_window stays null and loaded() reports false.
    if (!m_engine.rootObjects().isEmpty())
        m_window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().constFirst());
    if (m_window) {
        resize(width, height);
        if (!QTest::qWaitForWindowExposed(m_window))
            qWarning("ScreenHarness: the window was not shown");
    }
}

ScreenHarness::~ScreenHarness()
{
    // The window's bindings read the state: close the window before the state goes.
    if (m_window)
        m_window->close();
    // The engine's root objects go here, while m_state still exists; the engine itself is
    // destroyed afterwards with the other members.
    qDeleteAll(m_engine.rootObjects());
}

QQuickItem *ScreenHarness::find(const QString &objectName) const
{
    if (!m_window)
        return nullptr;
    // Screens under the top of the stack keep their controls, hidden: prefer the one a person can see.
    QList<QQuickItem *> matches;
    collectItems(m_window->contentItem(), objectName, matches);
    // The contains check keeps an item that sits in both trees from appearing twice.
    for (QQuickItem *item : m_window->findChildren<QQuickItem *>(objectName)) {
        if (!matches.contains(item))
            matches.append(item);
    }
    for (QQuickItem *item : matches) {
        if (item->isVisible())
            return item;
    }
    // With no visible match, the first one found in the item-tree walk is returned.
    return matches.isEmpty() ? nullptr : matches.constFirst();
}

QQuickItem *ScreenHarness::push(const QString &qmlFile, const QVariantMap &properties)
{
    QObject *stack = find(u"root_stack"_s);
    if (!stack)
        return nullptr;
    // The path is relative to the module's resource prefix: "food/HomeScreen.qml" becomes
    // qrc:/qt/qml/Orvo/food/HomeScreen.qml.
    QQmlComponent component(&m_engine, QUrl(u"qrc:/qt/qml/Orvo/"_s + qmlFile));
    if (component.isError()) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    // Through the app's own navigation singleton (StackView.push itself takes script arguments only).
    QQmlComponent navigator(&m_engine);
    navigator.setData("import Orvo\nimport QtQml\nQtObject { function push(c, p) { Nav.push(c, p) } }", QUrl());
    // Owned here, so the helper object is deleted on every return path.
    std::unique_ptr<QObject> caller(navigator.create());
    if (!caller) {
        qWarning().noquote() << navigator.errorString();
        return nullptr;
    }
    QMetaObject::invokeMethod(caller.get(), "push", Q_ARG(QVariant, QVariant::fromValue(&component)),
        Q_ARG(QVariant, properties));
    waitForStack();
    return stack->property("currentItem").value<QQuickItem *>();
}

bool ScreenHarness::waitForStack()
{
    QQuickItem *stack = find(u"root_stack"_s);
    settle();
    // The stack animates with the toolkit's own timers; a loaded machine stretches them, so be patient.
    const bool still = stack && QTest::qWaitFor([stack] { return !stack->property("busy").toBool(); }, 10000);
    settle();
    return still;
}

void ScreenHarness::resize(int width, int height)
{
    m_window->resize(width, height);
    settle();
}

void ScreenHarness::settle()
{
    for (int i = 0; i < 3; ++i) {
        // Plain event processing does not run deleteLater outside an event loop, so deferred
        // deletions are sent explicitly. Three rounds catch events that earlier rounds post.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (m_window)
        m_window->contentItem()->polish();
    QCoreApplication::processEvents();
}

void ScreenHarness::scrollIntoView(QQuickItem *item)
{
    // A person scrolls a long screen before clicking what lies below its fold; so does the test. Layouts place
    // their items on the next frame, so scroll until nothing needs scrolling any more.
    const auto inSight = [this, item] {
        settle();
        // Lays out the ancestors now, so the mapped positions below are current.
        for (QQuickItem *outer = item->parentItem(); outer; outer = outer->parentItem())
            outer->ensurePolished();
        bool still = true;
        for (QQuickItem *view = item->parentItem(); view; view = view->parentItem()) {
            if (!view->inherits("QQuickFlickable"))
                continue;
            auto *content = view->property("contentItem").value<QQuickItem *>();
            const QRectF box = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
            const qreal top = view->property("contentY").toReal();
            qreal next = top;
            // Example: in a view 600 high with contentY 0, an item spanning 900 to 950 moves the
            // view to 350.
            if (box.top() < top)
                next = box.top();
            else if (box.bottom() > top + view->height())
                next = box.bottom() - view->height();
            if (next != top) {
                view->setProperty("contentY", next);
                // Once any view moves, another round is needed, because moving it may shift the
                // views around it.
                still = false;
            }
        }
        return still;
    };
    if (!QTest::qWaitFor(inSight, 10000))
        qWarning("ScreenHarness: %s did not come into sight", qPrintable(item->objectName()));
    settle();
}

void ScreenHarness::click(QQuickItem *item)
{
    scrollIntoView(item);
    // A 200x40 item at scene point (10,500) is clicked at (110,520).
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle();
}

QImage ScreenHarness::grab()
{
    settle();
    return m_window->grabWindow();
}

QStringList ScreenHarness::overflowingTexts() const
{
    QStringList found;
    const qreal right = m_window->width();
    QList<QQuickItem *> items;
    visibleItems(m_window->contentItem(), items);
    for (QQuickItem *item : items) {
        if (!item->inherits("QQuickText"))
            continue;
        const QString text = item->property("text").toString();
        if (text.isEmpty())
            continue;
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        // The half pixel absorbs subpixel rounding; truncated reports elision.
        if (box.right() > right + 0.5 || item->property("truncated").toBool())
            found.append(text);
    }
    return found;
}

QString ScreenHarness::saveScreenshot(const QString &name)
{
    QString dir = qEnvironmentVariable("ORVO_SCREENSHOT_DIR");
    // The environment variable wins; otherwise the pictures go under the current directory, and
    // mkpath creates any missing folders.
    if (dir.isEmpty())
        dir = QDir::currentPath() + u"/screenshots"_s;
    QDir().mkpath(dir);
    const QString path = dir + u'/' + name + u".png"_s;
    grab().save(path);
    return path;
}
