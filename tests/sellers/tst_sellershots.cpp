/*
 * Drives the seller screens through a screen harness at each width and language row, fills them
 * with sample content, and saves a screenshot of each state after checking that no text overflows.
 * Three helpers in the anonymous namespace serve the one data-driven test: opening a business
 * through the app state, waiting until shown photos stop loading, and scrolling a named view to
 * its bottom. The test is one ordered story: a refused open-business form, then a shop with items,
 * a complaint dialog and the add-item screen. Items and screens later in the test rely on the
 * business "b_1" opened earlier.
 */
#include "samplephotos.h"
#include "screenharness.h"
#include "screenshotrows.h"

#include <QQuickWindow>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {
void openBusiness(ScreenHarness &screen)
{
    // Opens the business directly through the app state rather than the form, then advances the
    // fake scheduler by 280 ms instead of waiting in real time.
    screen.state().openBusiness(
        u"pharmacy"_s, u"ឱសថស្ថាន សុខ Sok Pharmacy"_s, QString(), u"123456"_s, u"សុខ ដារ៉ា"_s, u"012 345 678"_s);
    screen.fakes().scheduler.advance(280ms);
}

bool photosLanded(ScreenHarness &screen)
{
    // Polls for up to 10 s; true once no visible photo item has status 2, the state this loop
    // counts as loading, and false if that never happens in time.
    return QTest::qWaitFor(
        [&screen] {
            QList<QQuickItem *> images
                = screen.window()->contentItem()->findChildren<QQuickItem *>(u"item_photo_image"_s);
            int loading = 0;
            for (QQuickItem *image : images) {
                if (image->isVisible() && image->property("status").toInt() == 2)
                    ++loading;
            }
            return loading == 0;
        },
        10000);
}

void scrollToEnd(ScreenHarness &screen, const QString &scroller)
{
    // Grabs a frame first, so the contentHeight read below comes after a render.
    screen.grab();
    QQuickItem *view = screen.find(scroller);
    // Sets contentY to contentHeight minus the view's height, floored at 0: content 1500 high in a
    // 900 view scrolls to 600, while content 700 high stays at 0.
    view->setProperty("contentY", qMax(0.0, view->property("contentHeight").toDouble() - view->height()));
    screen.settle();
}
} // namespace

// Draws the seller's screens with content as a person sees them, and keeps the pictures for review.
class TestSellerShots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ScreenHarness::prepareProcess(); }

    void screens_data() { addScreenshotRows(); }

    void screens()
    {
        QFETCH(int, width);
        QFETCH(bool, english);
        // The data row's tag names every screenshot, so each width and language row writes its own
        // files.
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        ScreenHarness screen(width, 900);
        QVERIFY(screen.loaded());
        // The harness starts in one locale; toggling once switches the rows marked english.
        if (english)
            screen.state().toggleLocale();

        // The open-business form refused for want of a kind, its error under the fields.
        screen.push(u"sellers/OpenBusinessScreen.qml"_s);
        screen.find(u"business_name"_s)->setProperty("text", u"ហាងកាហ្វេ Morning Coffee"_s);
        screen.find(u"seller_name"_s)->setProperty("text", u"សុខ ដារ៉ា"_s);
        screen.find(u"seller_phone"_s)->setProperty("text", u"012 345 678"_s);
        screen.find(u"seller_id_number"_s)->setProperty("text", u"១២៣៤៥៦"_s);
        // Renders once after the fields are set, before the click on save.
        screen.grab();
        screen.click(screen.find(u"save_business"_s));
        screen.fakes().scheduler.advance(280ms);
        QVERIFY(screen.find(u"business_error"_s)->isVisible());
        QCOMPARE(screen.overflowingTexts(), QStringList());
        screen.saveScreenshot(u"open-business-"_s + tag);
        scrollToEnd(screen, u"open_business_scroller"_s);
        QCOMPARE(screen.overflowingTexts(), QStringList());
        screen.saveScreenshot(u"open-business-error-"_s + tag);
        screen.click(screen.find(u"back_button"_s));
        QVERIFY(screen.waitForStack());

        // A shop with two photo items.
        openBusiness(screen);
        // The test requires addItem to give a false result for each sample item it adds.
        QVERIFY(
            !screen.state().addItem(u"b_1"_s, u"ថ្នាំក្អក Cough syrup 100 ml"_s, samplePhoto(QColor(176, 70, 50)), 2.5));
        QVERIFY(!screen.state().addItem(
            u"b_1"_s, u"វីតាមីន C Vitamin C, 30 tablets"_s, samplePhoto(QColor(60, 120, 160), QSize(900, 1600)), 0.1));
        screen.push(u"sellers/ShopScreen.qml"_s, { { u"businessId"_s, u"b_1"_s } });
        QVERIFY(photosLanded(screen));
        QCOMPARE(screen.overflowingTexts(), QStringList());
        screen.saveScreenshot(u"shop-"_s + tag);

        // A price no payment code can carry still shows in full; a file that is no picture shows the neutral tile.
        QVERIFY(!screen.state().addItem(u"b_1"_s, u"ទូទឹកកក Refrigerator"_s, QByteArray("not a picture"), 1e12));
        scrollToEnd(screen, u"shop_scroller"_s);
        QVERIFY(photosLanded(screen));
        QCOMPARE(screen.overflowingTexts(), QStringList());
        screen.saveScreenshot(u"shop-end-"_s + tag);

        screen.click(screen.find(u"consumer_report"_s));
        QObject *dialog = screen.window()->findChild<QObject *>(u"complaint_dialog"_s);
        // Waits up to 10 s for the dialog's opened property before the screenshot.
        QVERIFY(QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, 10000));
        QCOMPARE(screen.overflowingTexts(), QStringList());
        screen.saveScreenshot(u"complaint-"_s + tag);
        QTest::keyClick(screen.window(), Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([dialog] { return !dialog->property("visible").toBool(); }, 10000));

        // Adding an item: the photo chosen, the description refused for want of Khmer, a file too large.
        screen.push(u"sellers/AddItemScreen.qml"_s, { { u"businessId"_s, u"b_1"_s } });
        screen.saveScreenshot(u"add-item-empty-"_s + tag);
        screen.click(screen.find(u"item_photo"_s));
        // The fake picker is given a 2400 by 1200 photo for the first click; the second click is
        // answered with the tooLarge outcome and no photo.
        screen.fakes().photos.choose(samplePhoto(QColor(200, 140, 40), QSize(2400, 1200)));
        screen.click(screen.find(u"item_photo"_s));
        screen.fakes().photos.answer({ PhotoPicker::Outcome::tooLarge, {} });
        screen.find(u"item_description"_s)->setProperty("text", u"Palm sugar"_s);
        screen.find(u"item_price"_s)->setProperty("text", u"3"_s);
        // Renders after the text fields change, before save is clicked.
        screen.grab();
        screen.click(screen.find(u"save_item"_s));
        // Waits for the chosen photo to finish loading, so the screenshot shows it next to the
        // error.
        QVERIFY(photosLanded(screen));
        QVERIFY(screen.find(u"item_error"_s)->isVisible());
        QCOMPARE(screen.overflowingTexts(), QStringList());
        screen.saveScreenshot(u"add-item-"_s + tag);
    }
};

QTEST_MAIN(TestSellerShots)
#include "tst_sellershots.moc"
