#pragma once

#include "core/state.h"
#include "fakeplatform.h"

#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <memory>

/// @brief The real window, loaded from the app's QML with every port faked; controls are found by objectName.
class ScreenHarness
{
public:
    /// Loads the fonts and the style once per process; call before the first harness.
    static void prepareProcess();

    ScreenHarness(int width = 1024, int height = 720);
    ~ScreenHarness();

    bool loaded() const { return m_window != nullptr; }
    QQuickWindow *window() const { return m_window; }
    KivoState &state() { return *m_state; }
    FakePlatform &fakes() { return m_fakes; }
    QQmlApplicationEngine &engine() { return m_engine; }

    /// The control with this objectName, the visible one where several screens have one.
    QQuickItem *find(const QString &objectName) const;
    /// Pushes the screen in @p qmlFile (a file of the app's module, e.g. "food/HomeScreen.qml") on the window's
    /// stack, as the app's own navigation does; returns it once shown. No session is needed for this.
    QQuickItem *push(const QString &qmlFile, const QVariantMap &properties = {});
    void resize(int width, int height);
    /// Waits until the window's stack has finished animating a push or a pop; false when it never did.
    bool waitForStack();
    /// Lets bindings, layouts and deferred deletions settle.
    void settle();
    /// Scrolls every view that holds @p item until the item is in sight.
    void scrollIntoView(QQuickItem *item);
    /// Clicks the centre of @p item with the mouse, scrolled into sight first.
    void click(QQuickItem *item);
    /// The window as drawn; needs a platform that draws (xvfb), not offscreen.
    QImage grab();
    /// Visible texts that run past the window's right edge, or are cut short by an elision; lay out first (grab).
    QStringList overflowingTexts() const;
    /// Saves a grab as NAME.png under the screenshot folder and returns its path.
    QString saveScreenshot(const QString &name);

private:
    FakePlatform m_fakes;
    std::unique_ptr<KivoState> m_state;
    QQmlApplicationEngine m_engine;
    QQuickWindow *m_window = nullptr;
};
