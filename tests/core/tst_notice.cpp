/*
 * Tests the notice bar that Nav.notice drives, on a real window from ScreenHarness whose fake
 * scheduler each test advances by hand. The notice helper calls Nav.notice from a small QML object
 * made in the harness's engine and then settles, so a call takes the same route a screen's would.
 * shownText reads the bar's text only while the bar is visible. The tests cover replacing a notice
 * and its timing, blank text, keeping keyboard focus, and fitting the longest notice inside the
 * window in both languages at each screenshot width.
 */
#include "screenharness.h"
#include "screenshotrows.h"
#include "staterecords.h"
#include "ui/noticecontroller.h"

#include <QQmlComponent>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString removed = u"The item was removed."_s;
const QString copied = u"Copied. Send it to the recipient."_s;

/// Calls Nav.notice(text) as a screen does.
void notice(ScreenHarness &screen, const QString &text)
{
    QQmlComponent component(&screen.engine());
    // No file is needed, only the module import that makes Nav visible to the script, so the base
    // URL is empty.
    component.setData("import Orvo\nimport QtQml\nQtObject { function show(t) { Nav.notice(t) } }", QUrl());
    // create gives null when the QML does not compile. The unique_ptr destroys the caller at the
    // end of the helper, after settling.
    std::unique_ptr<QObject> caller(component.create());
    // A failed QVERIFY here returns from this helper only, and the failure is still recorded
    // against the running test.
    QVERIFY2(caller, qPrintable(component.errorString()));
    QMetaObject::invokeMethod(caller.get(), "show", Q_ARG(QVariant, text));
    screen.settle();
}

QString shownText(const ScreenHarness &screen)
{
    QQuickItem *bar = screen.find(u"notice_bar"_s);
    // A hidden bar counts as no notice, whatever text its label still holds.
    if (!bar || !bar->isVisible())
        return QString();
    return screen.find(u"notice_text"_s)->property("text").toString();
}
} // namespace

class TestNotice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ScreenHarness::prepareProcess(); }

    void oneNoticeAtATimeForAFewSeconds()
    {
        ScreenHarness screen;
        QVERIFY(screen.find(u"notice_bar"_s));
        QCOMPARE(shownText(screen), QString());

        notice(screen, removed);
        QCOMPARE(shownText(screen), removed);
        // Stops one second before the first notice would expire, so the second notice replaces one
        // that is still showing.
        screen.fakes().scheduler.advance(NoticeController::showTime - std::chrono::seconds(1));
        notice(screen, copied);
        QCOMPARE(shownText(screen), copied);
        // The new notice has its own time.
        screen.fakes().scheduler.advance(std::chrono::seconds(2));
        QCOMPARE(shownText(screen), copied);
        // Two seconds plus showTime minus two seconds is exactly showTime after the second notice,
        // so it hides at its own end and not at the first notice's end.
        screen.fakes().scheduler.advance(NoticeController::showTime - std::chrono::seconds(2));
        // Settling lets the hide reach the bar before its visibility is read.
        screen.settle();
        QCOMPARE(shownText(screen), QString());

        // Whitespace-only text brings up no bar.
        notice(screen, u"  "_s);
        QCOMPARE(shownText(screen), QString());
    }

    void focusStaysWhereItWas()
    {
        ScreenHarness screen;
        QQuickItem *button = screen.find(u"language_button"_s);
        // The tab focus reason gives the focus that keyboard navigation would give.
        button->forceActiveFocus(Qt::TabFocusReason);
        notice(screen, copied);
        QVERIFY(button->hasActiveFocus());
        // Return on the still-focused language button switches from the default Khmer to English,
        // which proves the key went to the button and not to the notice.
        QTest::keyClick(screen.window(), Qt::Key_Return);
        QCOMPARE(screen.state().lang(), LocaleCode::en);
    }

    void drawnWholeInBothLanguages_data() { addScreenshotRows(); }

    // The longest notice the app shows, over the desk with a business: inside the window, every line in its strip.
    void drawnWholeInBothLanguages()
    {
        QFETCH(int, width);
        QFETCH(bool, english);
        ScreenHarness screen(width, 720);
        if (english)
            screen.state().toggleLocale();
        StateRecords records(screen.state());
        records.businesses() = { BusinessListing(u"b_1"_s, u"ឱសថស្ថាន"_s, u"ឱសថស្ថានសុខា"_s, u"phnom_penh"_s, 8, 21,
            u"Sokha"_s, u"012345678"_s, 11.5564, 104.9282) };
        records.notify();
        screen.push(u"food/HomeScreen.qml"_s);
        // Lets the catalog finish its delayed load, so the desk is drawn underneath the notice.
        screen.fakes().scheduler.advance(Catalog::loadDelay);
        notice(screen,
            english ? u"The complaint is recorded. Orvo will review it."_s : u"ការតវ៉ាត្រូវបានកត់ត្រា។ Orvo នឹងពិនិត្យ។"_s);
        screen.grab();
        const QQuickItem *bar = screen.find(u"notice_bar"_s);
        QVERIFY(bar->isVisible());
        const QRectF inWindow(0, 0, screen.window()->width(), screen.window()->height());
        // The bar's rectangle in scene coordinates must lie wholly inside the window, with no edge
        // cut off.
        QVERIFY(inWindow.contains(bar->mapRectToScene(bar->boundingRect())));
        const QQuickItem *text = screen.find(u"notice_text"_s);
        QVERIFY(!text->property("truncated").toBool());
        // A content height no greater than the item's height means no line of the wrapped text is
        // clipped.
        QVERIFY(text->property("contentHeight").toReal() <= text->height());
        screen.saveScreenshot(u"notice-"_s + QString::fromLatin1(QTest::currentDataTag()));
    }
};

QTEST_MAIN(TestNotice)
#include "tst_notice.moc"
