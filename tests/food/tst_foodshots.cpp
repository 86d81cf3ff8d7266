#include "screenharness.h"
#include "screenshotrows.h"

#include <QQuickWindow>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Draws the desk and a kitchen's menu with a cart as a person sees them, and keeps the pictures for review.
class TestFoodShots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ScreenHarness::prepareProcess(); }

    void screens_data() { addScreenshotRows(); }

    void screens()
    {
        QFETCH(int, width);
        QFETCH(bool, english);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        ScreenHarness screen(width, 900);
        QVERIFY(screen.loaded());
        if (english)
            screen.state().toggleLocale();

        screen.push(u"food/HomeScreen.qml"_s);
        screen.fakes().scheduler.advance(Catalog::loadDelay);
        screen.settle();
        QCOMPARE(screen.overflowingTexts(), QStringList());
        screen.saveScreenshot(u"desk-"_s + tag);

        // All of Cambodia, scrolled to the end of the list.
        screen.state().setRadius(101);
        screen.grab();
        QQuickItem *scroller = screen.find(u"desk_scroller"_s);
        scroller->setProperty(
            "contentY", qMax(0.0, scroller->property("contentHeight").toDouble() - scroller->height()));
        screen.settle();
        QCOMPARE(screen.overflowingTexts(), QStringList());
        screen.saveScreenshot(u"desk-end-"_s + tag);

        screen.state().setRadius(10);
        screen.find(u"desk_search"_s)->setProperty("text", u"amok"_s);
        screen.grab();
        scroller->setProperty(
            "contentY", qMax(0.0, scroller->property("contentHeight").toDouble() - scroller->height()));
        QVERIFY(screen.find(u"desk_nothing"_s)->isVisible());
        QCOMPARE(screen.overflowingTexts(), QStringList());
        screen.saveScreenshot(u"desk-nothing-"_s + tag);

        screen.push(u"food/RestaurantScreen.qml"_s,
            { { u"kitchen"_s, QVariant::fromValue(*Catalog::kitchenById(u"angkor_khmer"_s)) } });
        // A drawing window lays out when it draws: draw before each click so it lands where the control is now.
        for (const QString &control : { u"add_amok"_s, u"more_amok"_s, u"add_kari"_s }) {
            screen.grab();
            screen.click(screen.find(control));
        }
        QCOMPARE(screen.state().itemCount(), 3);
        QCOMPARE(screen.overflowingTexts(), QStringList());
        screen.saveScreenshot(u"menu-"_s + tag);
    }
};

QTEST_MAIN(TestFoodShots)
#include "tst_foodshots.moc"
