/*
 * Renders the account screen filled with two businesses, a measured chat reply and a self-drive
 * vehicle, once for each width and language row from addScreenshotRows. A check fails if any text
 * overflows, and a picture is saved of both the top and the scrolled end.
 */
#include "screenharness.h"
#include "screenshotrows.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// Draws the account screen with content as a person sees it, and keeps the pictures for review.
class TestAccountShots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ScreenHarness::prepareProcess(); }

    void screens_data() { addScreenshotRows(); }

    void screens()
    {
        QFETCH(int, width);
        QFETCH(bool, english);
        // The row's tag goes into both file names, so each width and language gets its own
        // pictures.
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        ScreenHarness screen(width, 720);
        QVERIFY(screen.loaded());
        if (english)
            screen.state().toggleLocale();
        screen.state().setAuthServer(AuthServer { u"http://127.0.0.1:8787"_s, true });
        screen.state().signIn(u"sok.dara@example.com"_s, u"email"_s, std::nullopt, std::nullopt, u"password1"_s);
        screen.fakes().http.reply(
            0, 200, R"({"user":{"method":"email","displayName":"សុខ ដារ៉ា Sok Dara","handle":"sok.dara@example.com"}})");

        // Two businesses, one of them with a reply measured in its chat, and a vehicle without a driver.
        for (const auto &[kind, name] : { std::pair { u"restaurant"_s, u"ហាងគុយទាវ Dara Noodles"_s },
                 std::pair { u"pharmacy"_s, u"ឱសថស្ថាន សុខ Sok Pharmacy"_s } }) {
            screen.state().openBusiness(kind, name, QString(), u"123456"_s, u"សុខ ដារ៉ា"_s, u"012 345 678"_s);
            screen.fakes().scheduler.advance(280ms);
        }
        screen.state().sendMessage(false, u"b_1"_s, u"Is the soup ready?"_s);
        // Two minutes pass between the customer's question and the business's answer, which gives
        // the first business a measured reply time on its card.
        screen.fakes().scheduler.advance(2min);
        screen.state().sendMessage(true, u"b_1"_s, u"Yes."_s);
        screen.state().listVehicle(u"ម៉ូតូ Motorcycle"_s, QString(), true, false);
        screen.fakes().scheduler.advance(280ms);

        screen.push(u"accounts/AccountScreen.qml"_s);
        screen.grab();
        QCOMPARE(screen.overflowingTexts(), QStringList());
        screen.saveScreenshot(u"account-"_s + tag);

        QQuickItem *view = screen.find(u"account_scroller"_s);
        // Scrolls to the end with contentY = max(0, contentHeight − height). For example, content
        // 1100 high in a 720 view gives 380, and content shorter than the view stays at 0.
        view->setProperty("contentY", qMax(0.0, view->property("contentHeight").toDouble() - view->height()));
        screen.settle();
        screen.grab();
        QCOMPARE(screen.overflowingTexts(), QStringList());
        screen.saveScreenshot(u"account-end-"_s + tag);
    }
};

QTEST_MAIN(TestAccountShots)
#include "tst_accountshots.moc"
