/*
 * Checks what reaches the accessibility layer: status alerts on the desk and pay screens, every
 * notice, and a password field being typed into. Listening installs listen as the update handler
 * for its lifetime and clears the three shared lists, so each test reads only the events after its
 * Listening was created. listen sorts each event into the raw type list, the announced alerts and
 * every text carried. initTestCase waits up to five seconds for accessibility to turn active and
 * fails otherwise, because every test here depends on these events.
 */
#include "food/deskcontroller.h"
#include "screenharness.h"
#include "ui/noticecontroller.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// What reached the accessibility layer while a test listened.
QList<QAccessible::Event> events;
// The alerts among it that a screen reader announces: shown, or renamed while shown.
QStringList heard;
// Every text the events carried.
QStringList carried;

void listen(QAccessibleEvent *event)
{
    // Records every event type, including those with no interface.
    events.append(event->type());
    QAccessibleInterface *node = event->accessibleInterface();
    // Only ObjectShow or NameChanged on a visible AlertMessage node counts as heard. An alert
    // renamed while hidden, or any other role, is not heard.
    const bool announces = event->type() == QAccessible::ObjectShow || event->type() == QAccessible::NameChanged;
    if (announces && node && node->role() == QAccessible::AlertMessage && !node->state().invisible)
        heard.append(node->text(QAccessible::Name));
    if (event->type() == QAccessible::TextInserted)
        carried.append(static_cast<QAccessibleTextInsertEvent *>(event)->textInserted());
    if (event->type() == QAccessible::TextUpdated)
        carried.append(static_cast<QAccessibleTextUpdateEvent *>(event)->textInserted());
    // Every node except a destroyed one also adds its Value text, which is where a field's content
    // would show.
    if (node && event->type() != QAccessible::ObjectDestroyed)
        carried.append(node->text(QAccessible::Value));
}

/// Calls Nav.notice(text) as a screen does.
void notice(ScreenHarness &screen, const QString &text)
{
    QQmlComponent component(&screen.engine());
    component.setData("import Orvo\nimport QtQml\nQtObject { function show(t) { Nav.notice(t) } }", QUrl());
    std::unique_ptr<QObject> caller(component.create());
    QVERIFY2(caller, qPrintable(component.errorString()));
    QMetaObject::invokeMethod(caller.get(), "show", Q_ARG(QVariant, text));
    screen.settle();
}

/// Takes the events in place of the platform's bridge while it lives.
struct Listening
{
    // Member initializers run before the constructor body, so the handler is installed before the
    // lists are cleared. The destructor restores whatever handler was there before.
    QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(listen);
    Listening()
    {
        events.clear();
        heard.clear();
        carried.clear();
    }
    ~Listening() { QAccessible::installUpdateHandler(previous); }
};

} // namespace

class TestScreenReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        ScreenHarness::prepareProcess();
        QVERIFY2(QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000),
            "accessibility is off: run inside dbus-run-session with tests/support/screenreadersession.sh");
    }

    void statusChangesAreAnnounced()
    {
        ScreenHarness screen;
        screen.state().toggleLocale();
        screen.push(u"food/HomeScreen.qml"_s);
        screen.fakes().scheduler.advance(Catalog::loadDelay);
        screen.settle();
        // Listening begins after the desk has loaded and settled, so the search's alert is the
        // first thing heard.
        Listening listening;

        screen.find(u"desk_search"_s)->setProperty("text", u"amok"_s);
        screen.settle();
        // Exactly one announcement is expected; settling must not repeat it.
        QCOMPARE(heard, QStringList { u"Nothing matches"_s });

        auto *desk = screen.window()->findChild<DeskController *>();
        // This loader reports failure at once by calling its third argument.
        desk->setLoader([](QObject *, auto, auto failed) { failed(); });
        desk->retry();
        screen.settle();
        QCOMPARE(heard.last(), u"Could not load kitchens."_s);

        // With an empty loader, the retry leaves the desk in its loading state, which is
        // announced.
        desk->setLoader({});
        desk->retry();
        screen.settle();
        QCOMPARE(heard.last(), u"Loading kitchens…"_s);

        // The pay screen's panes: the build, then its error, which follows the language.
        heard.clear();
        screen.state().setBooking(Booking(BookKind::ride, u"Motorcycle"_s, 0, u"motorcycle"_s));
        screen.push(u"payments/PayScreen.qml"_s);
        screen.fakes().scheduler.advance(280ms);
        screen.settle();
        // The booking's price of 0 yields the invalid-amount error once the pay screen is built.
        QCOMPARE(heard.last(), u"Enter a valid amount."_s);
        // Toggling back to Khmer renames the visible alert, and the resulting NameChanged is heard
        // again.
        screen.state().toggleLocale();
        screen.settle();
        QCOMPARE(heard.last(), u"ចំនួនទឹកប្រាក់មិនត្រឹមត្រូវ។"_s);
    }

    void everyNoticeIsAnnounced()
    {
        ScreenHarness screen;
        const QString removed = u"The item was removed."_s;
        const QString copied = u"បានចម្លង។ ផ្ញើទៅអ្នកទទួល។"_s;
        Listening listening;
        notice(screen, removed);
        notice(screen, removed); // a second take-down says it again
        notice(screen, copied);
        // Three notices give three announcements, the repeat included.
        QCOMPARE(heard, QStringList({ removed, removed, copied }));

        // The alert is part of the window's tree, named by its text.
        QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(screen.find(u"notice_bar"_s));
        QVERIFY(alert);
        QCOMPARE(alert->role(), QAccessible::AlertMessage);
        QCOMPARE(alert->text(QAccessible::Name), copied);
        QAccessibleInterface *top = alert;
        // Climbs until the next parent is the application node, which leaves top at the window's
        // own interface.
        while (top->parent() && top->parent()->role() != QAccessible::Application)
            top = top->parent();
        QCOMPARE(top->object(), screen.window());
        // The parent must also list the alert among its children, not only be reachable from it.
        QVERIFY(alert->parent()->indexOfChild(alert) >= 0);
    }

    void aPasswordNeverReachesTheScreenReader()
    {
        ScreenHarness screen;
        QQuickItem *password = screen.find(u"sign_in_email_password"_s);
        screen.scrollIntoView(password);
        password->forceActiveFocus(Qt::TabFocusReason);
        Listening listening;
        // A QByteArray built from a literal holds its eight characters without the trailing NUL,
        // so eight keys are sent.
        for (const char c : QByteArray("hunter22"))
            QTest::keyClick(screen.window(), c);
        screen.settle();
        QCOMPARE(password->property("text").toString(), u"hunter22"_s);
        QVERIFY(!events.isEmpty());
        // Not the word, nor one typed character at a time.
        const auto reveals = [](const QString &text) {
            // A text fails if it holds even one of the password's characters, so a single echoed
            // key is caught.
            return std::any_of(text.begin(), text.end(), [](QChar c) { return QStringView(u"hunter2").contains(c); });
        };
        for (const QString &text : std::as_const(carried))
            QVERIFY2(!reveals(text), qPrintable(text));
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(password);
        // The field's value is its display text, the masked form, and not the typed characters.
        QCOMPARE(field->text(QAccessible::Value), password->property("displayText").toString());
        QCOMPARE(field->text(QAccessible::Name), u"ពាក្យសម្ងាត់ យ៉ាងតិច ៨ តួ"_s);
        QVERIFY(field->state().passwordEdit);
    }
};

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
