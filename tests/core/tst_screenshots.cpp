#include "screenharness.h"
#include "screenshotrows.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Draws the window as a person sees it (Khmer and English, narrow and wide) and keeps the pictures for review.
class TestScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ScreenHarness::prepareProcess(); }

    void window_data() { addScreenshotRows(); }

    void window()
    {
        QFETCH(int, width);
        QFETCH(bool, english);
        ScreenHarness screen(width, 720);
        QVERIFY(screen.loaded());
        if (english)
            screen.state().toggleLocale();
        const QImage image = screen.grab();
        QVERIFY(!image.isNull());
        QCOMPARE(image.width(), int(width * screen.window()->devicePixelRatio()));
        // The surface colour fills the window: the theme was applied.
        QCOMPARE(image.pixelColor(image.width() - 2, image.height() - 2), QColor(u"#F6F0E6"_s));
        screen.saveScreenshot(u"gate-"_s + QString::fromLatin1(QTest::currentDataTag()));
    }
};

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
