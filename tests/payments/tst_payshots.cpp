#include "codelands.h"
#include "payments/paycontroller.h"
#include "qrdecode.h"
#include "screenharness.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// Draws the pay screen as a person sees it, for a bank rail, a card rail and cash, in both languages, narrow
// and wide, and keeps the pictures for review. The bank rail's code must scan from the picture itself.
class TestPayShots : public QObject
{
    Q_OBJECT

private:
    static void prepare(ScreenHarness &screen, const QString &railId, bool english)
    {
        const Kitchen &nbc = *Catalog::kitchenById(u"nom_banh_chok"_s);
        screen.state().addDish(nbc.dishes().at(0), nbc);
        screen.state().addDish(nbc.dishes().at(0), nbc);
        screen.state().addDish(nbc.dishes().at(2), nbc);
        screen.state().setNote(u"no chilli, ឆ្ងាញ់"_s);
        screen.state().setRail(railId);
        if (english)
            screen.state().toggleLocale();
    }

private Q_SLOTS:
    void initTestCase() { ScreenHarness::prepareProcess(); }

    void payScreen_data()
    {
        QTest::addColumn<QString>("railId");
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("width");
        for (const QString &rail : { u"aba"_s, u"visa"_s, u"cash"_s }) {
            for (const bool english : { false, true }) {
                for (const int width : { 480, 1024 }) {
                    QTest::addRow("%s-%s-%d", qPrintable(rail), english ? "en" : "km", width)
                        << rail << english << width;
                }
            }
        }
    }

    void payScreen()
    {
        QFETCH(QString, railId);
        QFETCH(bool, english);
        QFETCH(int, width);
        // Tall enough that the narrow column shows the code under the details.
        ScreenHarness screen(width, width < 840 ? 1180 : 760);
        QVERIFY(screen.loaded());
        prepare(screen, railId, english);
        QVERIFY(screen.push(u"payments/PayScreen.qml"_s));
        // The route server's estimate for the delivery line.
        QCOMPARE(screen.fakes().http.count(), 1);
        screen.fakes().http.reply(0, 200, R"({"minutes":7})");
        screen.fakes().scheduler.advance(280ms);
        QVERIFY(codeLands(*screen.window()->findChild<PayController *>()));
        screen.settle();
        QVERIFY(screen.find(u"pay_pane"_s)->isVisible());
        QVERIFY(screen.find(u"details_minutes"_s)->isVisible());

        const QString path = screen.saveScreenshot(u"pay-"_s + QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(screen.overflowingTexts(), QStringList());
        if (railId != u"cash") {
            // Scanned from the saved picture, the code gives back the payload.
            const QImage picture(path);
            QVERIFY(!picture.isNull());
            PayController *pay = screen.window()->findChild<PayController *>();
            QCOMPARE(decodeQr(picture), pay->payloadText().toUtf8());
        }
    }

    void receipt_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addRow("km") << false;
        QTest::addRow("en") << true;
    }

    void receipt()
    {
        QFETCH(bool, english);
        ScreenHarness screen(480, 1180);
        prepare(screen, u"aba"_s, english);
        QVERIFY(screen.push(u"payments/PayScreen.qml"_s));
        screen.fakes().scheduler.advance(280ms);
        QVERIFY(codeLands(*screen.window()->findChild<PayController *>()));
        screen.settle();
        screen.click(screen.find(u"pay_paid"_s));
        QObject *dialog = screen.window()->findChild<QObject *>(u"receipt_dialog"_s);
        // The dialog fades in with the toolkit's own animation.
        QTRY_VERIFY(dialog->property("opened").toBool());
        screen.saveScreenshot(u"pay-receipt-"_s + QString::fromLatin1(QTest::currentDataTag()));
    }

    void emptyCart()
    {
        ScreenHarness screen(480, 760);
        QVERIFY(screen.push(u"payments/PayScreen.qml"_s));
        QVERIFY(screen.find(u"pay_empty"_s)->isVisible());
        screen.saveScreenshot(u"pay-empty-km-480"_s);
    }
};

QTEST_MAIN(TestPayShots)
#include "tst_payshots.moc"
