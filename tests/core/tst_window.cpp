/*
 * Drives the app's top-level QML window through ScreenHarness and checks which screen it opens on,
 * its title and font, and the language it starts in. Every test builds its own harness, and
 * initTestCase prepares the process once before any harness exists. The language button is pressed
 * by mouse, by the Return and Space keys and by a screen reader's press action. Each route must
 * toggle KivoState's language between Khmer and English in the same way.
 */
#include "screenharness.h"

#include "core/appengine.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLocale>
#include <QQmlContext>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs initTestCase before every other slot, so the process-wide setup is in place
    // before the first ScreenHarness is built.
    void initTestCase() { ScreenHarness::prepareProcess(); }

    void startsOnTheSignInScreenInKhmer()
    {
        // The system's language never decides the window's.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        ScreenHarness screen;
        QVERIFY(screen.loaded());
        QCOMPARE(screen.window()->title(), u"Orvo"_s);
        QVERIFY(screen.find(u"sign_in_screen"_s));
        QVERIFY(!screen.find(u"desk_home"_s));
        // The screen compiled ahead of the window is the one the gate shows.
        QObject *gate = screen.find(u"session_gate"_s);
        // resolvedUrl turns the gate's source, which may be relative, into an absolute URL, so the
        // comparison does not depend on how the QML wrote it.
        QCOMPARE(qmlContext(gate)->resolvedUrl(gate->property("source").toUrl()), signInScreenUrl);
        QCOMPARE(screen.find(u"language_button"_s)->property("text").toString(), u"EN"_s);
        QCOMPARE(screen.state().lang(), LocaleCode::km);
        // QLocale() reads the process-wide default, so this shows that the window replaced the
        // French default set above with Khmer.
        QCOMPARE(QLocale().language(), QLocale::Khmer);
        QCOMPARE(screen.window()->property("font").value<QFont>().family(), u"Kantumruy Pro"_s);
    }

    void languageButtonSwitchesTheWindow()
    {
        ScreenHarness screen;
        QQuickItem *button = screen.find(u"language_button"_s);
        screen.click(button);
        QCOMPARE(screen.state().lang(), LocaleCode::en);
        QCOMPARE(button->property("text").toString(), u"ខ្មែរ"_s);
        QCOMPARE(QLocale().language(), QLocale::English);
        screen.click(button);
        QCOMPARE(screen.state().lang(), LocaleCode::km);
        QCOMPARE(button->property("text").toString(), u"EN"_s);
    }

    void keyboardAndScreenReaderPressTheButton()
    {
        ScreenHarness screen;
        QQuickItem *button = screen.find(u"language_button"_s);
        button->forceActiveFocus(Qt::TabFocusReason);
        // Return and then Space each toggle once, so the language goes from km to en and back to
        // km before the screen-reader part starts.
        QTest::keyClick(screen.window(), Qt::Key_Return);
        QCOMPARE(screen.state().lang(), LocaleCode::en);
        QTest::keyClick(screen.window(), Qt::Key_Space);
        QCOMPARE(screen.state().lang(), LocaleCode::km);

        QAccessible::setActive(true);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible);
        // The language is Khmer again at this point, and the accessible name says English because
        // it names the language the press switches to.
        QCOMPARE(accessible->text(QAccessible::Name), u"English"_s);
        QVERIFY(accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Only this check settles before reading the state; the key clicks above are read straight
        // away.
        screen.settle();
        QCOMPARE(screen.state().lang(), LocaleCode::en);
    }

    void screensArePushedAboveTheGate()
    {
        ScreenHarness screen;
        // The language button is still found and still works after a screen is pushed above the
        // gate.
        QQuickItem *pushed = screen.push(u"food/HomeScreen.qml"_s);
        QVERIFY(pushed);
        QCOMPARE(pushed->objectName(), u"desk_home"_s);
        QVERIFY(pushed->isVisible());
        screen.click(screen.find(u"language_button"_s));
        QCOMPARE(screen.state().lang(), LocaleCode::en);
    }
};

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
