/*
 * Tests accessibilityProblems, an audit of a window as a screen reader would read it, in two ways.
 * First it runs on tiny QML windows built from strings, to pin down what the audit must report and
 * what it must let pass. Then it runs on every screen state listed in screens(), in both
 * languages, and for menu and pay states at a narrow width too. Each state is an Arrange function
 * that brings a fresh ScreenHarness into that state and returns false when a push or wait fails.
 * Time goes forward on the harness's fake scheduler, except where the QR code and the receipt
 * dialog are waited for.
 */
#include "accessibilityaudit.h"
#include "codelands.h"
#include "food/deskcontroller.h"
#include "screenharness.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QTest>

#include <functional>
#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Arrange = std::function<bool(ScreenHarness &)>;

void fillCart(KivoState &state)
{
    // kitchenById is dereferenced without a check, so this kitchen must be in the catalog; the
    // first and third dishes give a two-line cart.
    const Kitchen &nbc = *Catalog::kitchenById(u"nom_banh_chok"_s);
    state.addDish(nbc.dishes().at(0), nbc);
    state.addDish(nbc.dishes().at(2), nbc);
}

bool openMenu(ScreenHarness &screen)
{
    // The kitchen is passed to the pushed screen as its kitchen property, wrapped in a QVariant.
    return screen.push(u"food/RestaurantScreen.qml"_s,
        { { u"kitchen"_s, QVariant::fromValue(*Catalog::kitchenById(u"nom_banh_chok"_s)) } });
}

bool openDesk(ScreenHarness &screen)
{
    return screen.push(u"food/HomeScreen.qml"_s);
}

bool loadDesk(ScreenHarness &screen)
{
    if (!openDesk(screen))
        return false;
    // Advances fake time by the catalog load delay so the desk reaches its loaded state; without
    // this step the desk stays in the state the "desk, loading" row audits.
    screen.fakes().scheduler.advance(Catalog::loadDelay);
    return true;
}

bool payWithRail(ScreenHarness &screen, const QString &rail)
{
    fillCart(screen.state());
    screen.state().setRail(rail);
    if (!screen.push(u"payments/PayScreen.qml"_s))
        return false;
    screen.fakes().scheduler.advance(280ms);
    // The QR matrix comes back from a worker thread in real time.
    const PayController *pay = screen.window()->findChild<PayController *>();
    // The state fails when no PayController is found or codeLands does not see the code arrive.
    return pay && codeLands(*pay);
}

bool answerPhoneStart(ScreenHarness &screen, const QByteArray &reply)
{
    // Points the state at a server, starts a phone sign-in and answers request 0 with 200, leaving
    // the screen on the code step.
    screen.state().setAuthServer(AuthServer { u"http://127.0.0.1:8787"_s, true });
    screen.state().signIn(u"012 345 678"_s, u"phone"_s);
    screen.fakes().http.reply(0, 200, reply);
    return true;
}

/// Each state of each screen built so far, as a screen-reader user meets it.
const std::map<QString, Arrange> &screens()
{
    // Built once on first use and shared by the data and test functions. The data function walks
    // it in the map's key order, and the test looks its row up with at(), which throws for an
    // unknown name.
    static const std::map<QString, Arrange> all {
        { u"sign-in form"_s, [](ScreenHarness &) { return true; } },
        { u"sign-in, creating an account"_s,
            [](ScreenHarness &screen) {
                screen.click(screen.find(u"sign_in_register_toggle"_s));
                return true;
            } },
        { u"sign-in, phone code"_s,
            [](ScreenHarness &screen) { return answerPhoneStart(screen, R"({"devCode":"4821"})"); } },
        { u"sign-in, busy"_s,
            [](ScreenHarness &screen) {
                screen.state().setAuthServer(AuthServer { u"http://127.0.0.1:8787"_s, true });
                // The request is left unanswered, so the screen is audited while busy.
                screen.state().signIn(u"012 345 678"_s, u"phone"_s);
                return true;
            } },
        { u"sign-in, error"_s,
            [](ScreenHarness &screen) {
                screen.state().setAuthServer(AuthServer { u"http://127.0.0.1:8787"_s, true });
                screen.state().signIn(u"012 345 678"_s, u"phone"_s);
                screen.fakes().http.reply(0, 503, R"({"error":"sms_unconfigured"})");
                return true;
            } },
        { u"desk, loading"_s, openDesk },
        { u"desk, loaded"_s, loadDesk },
        { u"desk, failed"_s,
            [](ScreenHarness &screen) {
                if (!openDesk(screen))
                    return false;
                auto *desk = screen.window()->findChild<DeskController *>();
                // The loader is replaced by one that calls its failure callback at once, and
                // retry() reloads through it, which leaves the desk in its failed state.
                desk->setLoader([](QObject *, auto, auto failed) { failed(); });
                desk->retry();
                return true;
            } },
        { u"desk, nothing matches"_s,
            [](ScreenHarness &screen) {
                // Set before loading, so the loaded desk is built for that city.
                screen.state().deliverToCity(u"tboung_khmum"_s);
                return loadDesk(screen);
            } },
        { u"menu"_s, openMenu },
        { u"menu with a cart"_s,
            [](ScreenHarness &screen) {
                fillCart(screen.state());
                return openMenu(screen);
            } },
        { u"pay, bank"_s, [](ScreenHarness &screen) { return payWithRail(screen, u"aba"_s); } },
        { u"pay, card"_s, [](ScreenHarness &screen) { return payWithRail(screen, u"visa"_s); } },
        { u"pay, cash"_s, [](ScreenHarness &screen) { return payWithRail(screen, u"cash"_s); } },
        { u"pay, creating the code"_s,
            [](ScreenHarness &screen) {
                fillCart(screen.state());
                return bool(screen.push(u"payments/PayScreen.qml"_s));
            } },
        { u"pay, error"_s,
            [](ScreenHarness &screen) {
                // The pay screen opens on a booking instead of a cart and is audited after the
                // same 280 ms step as payWithRail.
                screen.state().setBooking(Booking(BookKind::ride, u"Motorcycle"_s, 0, u"motorcycle"_s));
                if (!screen.push(u"payments/PayScreen.qml"_s))
                    return false;
                screen.fakes().scheduler.advance(280ms);
                return true;
            } },
        { u"pay, empty cart"_s, [](ScreenHarness &screen) { return bool(screen.push(u"payments/PayScreen.qml"_s)); } },
        { u"receipt"_s,
            [](ScreenHarness &screen) {
                if (!payWithRail(screen, u"aba"_s))
                    return false;
                screen.click(screen.find(u"pay_paid"_s));
                QObject *dialog = screen.window()->findChild<QObject *>(u"receipt_dialog"_s);
                // Waits up to 10 seconds for the dialog's opened property; a missing dialog fails
                // the state at once.
                return dialog && QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, 10000);
            } },
    };
    return all;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        ScreenHarness::prepareProcess();
        // As when a screen reader is running: controls name themselves as they are made.
        QAccessible::setActive(true);
    }

    // The audit on small windows of its own: what it must find, and what it must let pass.
    void auditFindsWhatAScreenReaderMisses_data()
    {
        // Each row is QML placed inside a Column in a 200 by 120 window. The problem column is a
        // fragment that the single reported problem must contain, or empty when nothing may be
        // reported.
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("problem");
        QTest::addRow("bare text") << u"Text { text: 'Hello there' }"_s << u"text \"Hello there\""_s;
        QTest::addRow("label") << u"Label { text: 'Hello there' }"_s << QString();
        QTest::addRow("text that names itself") << u"Text { text: 'Hello'; Accessible.name: text }"_s << QString();
        QTest::addRow("hidden") << u"Text { text: 'Hello'; visible: false }"_s << QString();
        QTest::addRow("transparent") << u"Item { opacity: 0; width: 50; height: 20; Text { text: 'Hello' } }"_s
                                     << QString();
        QTest::addRow("clipped away") << u"Item { clip: true; width: 50; height: 20; Text { y: 40; text: 'Hello' } }"_s
                                      << QString();
        QTest::addRow("below the fold of a view")
            << u"Flickable { width: 50; height: 20; clip: true; contentHeight: 500; Text { y: 400; text: 'Hello' } }"_s
            << u"text \"Hello\""_s;
        QTest::addRow("a pictogram") << u"Text { text: '\\ue8b6' }"_s << QString();
        QTest::addRow("carried by a longer text")
            << u"Text { text: 'Cart' } Label { text: 'Cart, 2 items' }"_s << QString();
        // Text repeated by a longer label passes, as in the row above, but a plain substring of
        // another word or number does not: "1" inside a price is still reported, and so is a Khmer
        // word inside a longer one.
        QTest::addRow("a number inside another") << u"Text { text: '1' } Label { text: '៛10250' }"_s << u"text \"1\""_s;
        QTest::addRow("a Khmer word inside another")
            << u"Text { text: 'ជជែក' } Label { text: 'ជជែកលេង' }"_s << u"text \"ជជែក\""_s;
        QTest::addRow("label named in full words")
            << u"Button { text: 'EN'; Accessible.name: 'English'; contentItem: Text { text: 'EN' } }"_s << QString();
        QTest::addRow("focusable, unnamed")
            << u"Rectangle { objectName: 'knob'; width: 20; height: 20; activeFocusOnTab: true; "
               u"Accessible.role: Accessible.Button }"_s
            << u"\"knob\" has no accessible name"_s;
        QTest::addRow("focusable, out of the tree")
            << u"Rectangle { objectName: 'knob'; width: 20; height: 20; activeFocusOnTab: true }"_s
            << u"\"knob\" is not in the accessibility tree"_s;
        QTest::addRow("disabled") << u"Rectangle { width: 20; height: 20; activeFocusOnTab: true; enabled: false }"_s
                                  << QString();
    }

    void auditFindsWhatAScreenReaderMisses()
    {
        QFETCH(QString, content);
        QFETCH(QString, problem);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // Every row gets the same imports and a visible Window wrapping its content in a Column,
        // so a row only has to supply items.
        component.setData((u"import QtQuick\nimport QtQuick.Controls\nWindow { width: 200; height: 120; visible: true\n"
                           u"Column {\n"_s
                              + content + u"\n} }"_s)
                              .toUtf8(),
            QUrl());
        // unique_ptr owns the created root, so each row's window is destroyed when the row ends.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        const QStringList problems = accessibilityProblems(window);
        if (problem.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        } else {
            // Exactly one problem is allowed in a failing row, so an audit that also reports
            // unrelated items fails.
            QCOMPARE(problems.size(), 1);
            QVERIFY2(problems.first().contains(problem), qPrintable(problems.first()));
        }
    }

    void everyScreenIsReadable_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("khmer");
        QTest::addColumn<int>("width");
        for (const auto &[name, arrange] : screens()) {
            // Every state is audited at 1024 in both languages; only menu and pay states also get
            // a 480-wide row, so a pay state gives four rows and a sign-in state two.
            const bool layouts = name.startsWith(u"menu"_s) || name.startsWith(u"pay"_s);
            for (const bool khmer : { true, false }) {
                const char *language = khmer ? "Khmer" : "English";
                QTest::addRow("%s, %s", qPrintable(name), language) << name << khmer << 1024;
                if (layouts)
                    QTest::addRow("%s, %s, narrow", qPrintable(name), language) << name << khmer << 480;
            }
        }
    }

    void everyScreenIsReadable()
    {
        QFETCH(QString, screen);
        QFETCH(bool, khmer);
        QFETCH(int, width);
        ScreenHarness window(width, 720);
        QVERIFY(window.loaded());
        // The harness starts in Khmer; English rows toggle once.
        if (!khmer)
            window.state().toggleLocale();
        window.settle();
        // The state is arranged after the language is set, so its screen is built in that
        // language; a false return fails the row before the audit runs.
        QVERIFY(screens().at(screen)(window));
        window.settle();
        const QStringList problems = accessibilityProblems(window.window());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
