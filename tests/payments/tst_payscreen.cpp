/*
 * Drives the pay screen end to end inside a ScreenHarness whose fake scheduler holds back each
 * payment-code build until the test advances it by 280 ms. Most tests follow one order: fill
 * KivoState, open the screen in English, advance the scheduler, check with codeLands that the
 * PayController finished, settle the scene, then look items up by object name and compare their
 * properties or the shared state. The cases cover a cash payment through its receipt, an empty
 * cart, a zero-total booking, the note's delayed rebuild, the rail chips under both locales,
 * keyboard and accessibility use, the 840-pixel layout break, and leaving while a build still
 * waits.
 */
#include "codelands.h"
#include "payments/paycontroller.h"
#include "payments/qrmatrix.h"
#include "screenharness.h"
#include "tlvreader.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {
// Two curries and a juice from the morning kitchen: 6.00 of food, 0.40 delivery, 0.32 fee, 6.72 in all.
void fillCart(KivoState &state)
{
    // The catalog lookup is dereferenced unchecked. Dish 0 twice and dish 2 once give the three
    // items that later itemCount checks expect.
    const Kitchen &nbc = *Catalog::kitchenById(u"nom_banh_chok"_s);
    state.addDish(nbc.dishes().at(0), nbc);
    state.addDish(nbc.dishes().at(0), nbc);
    state.addDish(nbc.dishes().at(2), nbc);
}

// A null item yields "(missing)", so a failed lookup shows up as a failed comparison instead of a
// crash.
QString textOf(QQuickItem *item)
{
    return item ? item->property("text").toString() : u"(missing)"_s;
}

bool shown(QQuickItem *item)
{
    // A null item counts as hidden, so a check for not shown also passes when the item does not
    // exist at all.
    return item && item->isVisible();
}
} // namespace

class TestPayScreen : public QObject
{
    Q_OBJECT

private:
    // Opens the pay screen in English over the given order.
    QQuickItem *openPay(ScreenHarness &screen)
    {
        // toggleLocale flips the language, so it is only called when the state is Khmer; calling
        // it unconditionally would turn an English state into Khmer. The pushed item is returned
        // for callers to QVERIFY.
        if (screen.state().isKhmer())
            screen.state().toggleLocale();
        return screen.push(u"payments/PayScreen.qml"_s);
    }

    static PayController *controller(ScreenHarness &screen)
    {
        // Takes the first PayController under the window; callers dereference it without a null
        // check.
        return screen.window()->findChild<PayController *>();
    }

    static int depth(ScreenHarness &screen)
    {
        // A depth of 1 means the stack is back on its first page.
        return screen.find(u"root_stack"_s)->property("depth").toInt();
    }

    // A failing QVERIFY here only returns from this helper; the failure is recorded, but the
    // calling test carries on.
    static void waitForTheStack(ScreenHarness &screen) { QVERIFY(screen.waitForStack()); }

private Q_SLOTS:
    // Runs once, before any test function.
    void initTestCase() { ScreenHarness::prepareProcess(); }

    void foodOrderIsPaidInCash_data()
    {
        QTest::addColumn<bool>("closeByButton");
        // Both rows end the same way; they differ only in how the receipt dialog is dismissed.
        QTest::addRow("Close") << true;
        QTest::addRow("click outside") << false;
    }

    void foodOrderIsPaidInCash()
    {
        QFETCH(bool, closeByButton);
        ScreenHarness screen;
        fillCart(screen.state());
        QVERIFY(openPay(screen));
        // The loading state shows before any time passes, because the build waits on the fake
        // scheduler.
        QVERIFY(shown(screen.find(u"pay_loading"_s)));
        QCOMPARE(textOf(screen.find(u"details_total"_s)), u"$6.72 · ៛27552"_s);
        QCOMPARE(textOf(screen.find(u"details_food"_s)), u"Food  $6.00"_s);
        QCOMPARE(textOf(screen.find(u"details_delivery"_s)), u"Delivery  $0.40"_s);
        QCOMPARE(textOf(screen.find(u"details_fee"_s)), u"Service fee  $0.32"_s);
        QVERIFY(!shown(screen.find(u"details_booking"_s)));

        // 280 ms is the delay the build waits for; codeLands then confirms the controller produced
        // a payload.
        screen.fakes().scheduler.advance(280ms);
        QVERIFY(codeLands(*controller(screen)));
        screen.settle();
        QVERIFY(shown(screen.find(u"pay_pane"_s)));
        QVERIFY(!shown(screen.find(u"pay_loading"_s)));
        QQuickItem *qr = screen.find(u"pay_qr"_s);
        QVERIFY(shown(qr));
        QCOMPARE(qr->width(), 284.0);
        QCOMPARE(qr->property("color").value<QColor>(), QColor(Qt::black));
        // Ties the painted matrix to the controller's current payload, so a stale matrix would
        // fail here.
        QCOMPARE(qr->property("matrix").value<QrMatrix>(), QrMatrix::encode(controller(screen)->payloadText()));
        QVERIFY(textOf(screen.find(u"pay_hint"_s)).startsWith(u"Scan with ABA Pay or Bakong."_s));
        QCOMPARE(textOf(screen.find(u"pay_paid"_s)), u"I have paid"_s);

        // Changing the rail starts a fresh build, so loading shows again and another 280 ms is
        // needed.
        screen.click(screen.find(u"rail_cash"_s));
        QCOMPARE(screen.state().railId(), u"cash"_s);
        QVERIFY(shown(screen.find(u"pay_loading"_s)));
        screen.fakes().scheduler.advance(280ms);
        screen.settle();
        QVERIFY(shown(screen.find(u"pay_pane"_s)));
        // The cash rail has no code and no scan hint, only the written instruction.
        QVERIFY(!shown(screen.find(u"pay_qr"_s)));
        QVERIFY(!shown(screen.find(u"pay_hint"_s)));
        QCOMPARE(textOf(screen.find(u"pay_instruction"_s)),
            u"Pay the partner or seller in riel or US dollars. Orvo does not take the cash."_s);
        QCOMPARE(textOf(screen.find(u"pay_paid"_s)), u"I have paid"_s);

        screen.click(screen.find(u"pay_paid"_s));
        QObject *dialog = screen.window()->findChild<QObject *>(u"receipt_dialog"_s);
        QVERIFY(dialog);
        // QTRY polls because the dialog opens through an animation.
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), u"Order received"_s);
        // Still the order until the receipt goes.
        QCOMPARE(screen.state().itemCount(), 3);

        // The point (5, 5) near the window's top-left corner is taken to lie outside the dialog,
        // so that click dismisses it.
        if (closeByButton)
            screen.click(screen.find(u"receipt_close"_s));
        else
            QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        waitForTheStack(screen);
        // Only after the receipt closes is the cart emptied, the rail reset to aba and the stack
        // popped back to its first page.
        QCOMPARE(screen.state().itemCount(), 0);
        QCOMPARE(screen.state().railId(), u"aba"_s);
        QCOMPARE(depth(screen), 1);
    }

    void emptyCartLeadsBackToFood()
    {
        ScreenHarness screen;
        // No fillCart here, so the screen opens on its empty-cart pane.
        QVERIFY(openPay(screen));
        QQuickItem *pane = screen.find(u"pay_empty"_s);
        QVERIFY(shown(pane));
        QCOMPARE(pane->property("title").toString(), u"Cart is empty"_s);
        QCOMPARE(pane->property("body").toString(), u"Add a dish first, then come back to pay."_s);
        screen.click(screen.find(u"pay_back_to_food"_s));
        waitForTheStack(screen);
        QCOMPARE(depth(screen), 1);
    }

    void zeroTotalOffersTryAgain()
    {
        ScreenHarness screen;
        // A ride booking with amount 0 and a card rail; the same zero-amount refusal is checked
        // for every rail kind in tst_qrfactory.
        screen.state().setBooking(Booking(BookKind::ride, u"Motorcycle"_s, 0, u"motorcycle"_s));
        screen.state().setRail(u"visa"_s);
        QVERIFY(openPay(screen));
        QVERIFY(shown(screen.find(u"details_booking"_s)));
        QCOMPARE(textOf(screen.find(u"details_booking"_s)), u"Motorcycle"_s);
        QVERIFY(!shown(screen.find(u"details_food"_s)));
        screen.fakes().scheduler.advance(280ms);
        screen.settle();
        QQuickItem *error = screen.find(u"pay_error"_s);
        QVERIFY(shown(error));
        QCOMPARE(error->property("title").toString(), u"Enter a valid amount."_s);
        // Trying again restarts loading, but the total is still zero, so the same error returns.
        screen.click(screen.find(u"pay_try_again"_s));
        QVERIFY(shown(screen.find(u"pay_loading"_s)));
        screen.fakes().scheduler.advance(280ms);
        screen.settle();
        QVERIFY(shown(screen.find(u"pay_error"_s)));
    }

    void typingTheNoteRebuildsAfterAPause()
    {
        ScreenHarness screen;
        fillCart(screen.state());
        QVERIFY(openPay(screen));
        screen.fakes().scheduler.advance(280ms);
        QVERIFY(codeLands(*controller(screen)));
        screen.settle();
        PayController *pay = controller(screen);
        const QString before = pay->payloadText();

        QQuickItem *note = screen.find(u"order_note"_s);
        note->forceActiveFocus();
        // Iterating the QByteArray covers its nine characters with no terminator; each becomes a
        // key click on the focused field.
        for (const char key : QByteArrayLiteral("no chilli"))
            QTest::keyClick(screen.window(), key);
        QCOMPARE(screen.state().note(), u"no chilli"_s);
        QCOMPARE(textOf(note), u"no chilli"_s);
        // At 449 ms the pause is not yet over and the payload is unchanged. The extra 1 ms
        // completes the 450 ms pause, and the 280 ms after it let the rebuilt code land.
        screen.fakes().scheduler.advance(449ms);
        QCOMPARE(pay->payloadText(), before);
        screen.fakes().scheduler.advance(1ms + 280ms);
        QVERIFY(codeLands(*controller(screen)));
        screen.settle();
        QVERIFY(shown(screen.find(u"pay_pane"_s)));
        // The payload is read as TLV, tag 62 is taken out and read as TLV again, and its sub-tag
        // 08 holds the note.
        const auto additional = readTlv(valueOf(readTlv(pay->payloadText()), u"62"_s));
        QCOMPARE(valueOf(additional, u"08"_s), u"no chilli"_s);
    }

    void theNoteFieldStartsWithTheStoredNote()
    {
        ScreenHarness screen;
        fillCart(screen.state());
        screen.state().setNote(u"gate code 1234"_s);
        QVERIFY(openPay(screen));
        QCOMPARE(textOf(screen.find(u"order_note"_s)), u"gate code 1234"_s);
        // Filling the field is no edit: no second build waits behind the first.
        QCOMPARE(screen.fakes().scheduler.pendingCount(), 1);
    }

    void chipsFollowTheRailAndTheLanguage()
    {
        ScreenHarness screen;
        fillCart(screen.state());
        QVERIFY(openPay(screen));
        // Order matters: index 4 is cash, and the label comparisons below rely on it.
        const QStringList ids { u"aba"_s, u"bakong"_s, u"acleda"_s, u"wingbank"_s, u"cash"_s, u"visa"_s,
            u"mastercard"_s, u"discover"_s, u"unionpay"_s, u"alipay"_s };
        const auto labels = [&] {
            QStringList texts;
            for (const QString &id : ids)
                texts.append(textOf(screen.find(u"rail_"_s + id)));
            return texts;
        };
        // Lists the chips whose selected property is true; the comparisons expect exactly one.
        const auto selected = [&] {
            QStringList on;
            for (const QString &id : ids) {
                if (screen.find(u"rail_"_s + id)->property("selected").toBool())
                    on.append(id);
            }
            return on;
        };
        const QStringList english = labels();
        QCOMPARE(english.at(4), u"Cash"_s);
        QCOMPARE(selected(), QStringList { u"aba"_s });

        screen.click(screen.find(u"rail_unionpay"_s));
        QCOMPARE(selected(), QStringList { u"unionpay"_s });

        // Only the cash label changes between languages; every other rail name is expected to stay
        // the same.
        screen.state().toggleLocale();
        screen.settle();
        QStringList khmer = labels();
        QCOMPARE(khmer.at(4), u"សាច់ប្រាក់"_s);
        // The Khmer cash label is swapped back so that the rest of the list can be compared in one
        // step.
        khmer[4] = english.at(4);
        QCOMPARE(khmer, english);
    }

    void chipsAnswerTheKeyboardAndScreenReaders()
    {
        ScreenHarness screen;
        fillCart(screen.state());
        QVERIFY(openPay(screen));
        QQuickItem *bakong = screen.find(u"rail_bakong"_s);
        // Return activates the focused chip, and Space does the same below.
        bakong->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(screen.window(), Qt::Key_Return);
        QCOMPARE(screen.state().railId(), u"bakong"_s);
        QQuickItem *wing = screen.find(u"rail_wingbank"_s);
        wing->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(screen.window(), Qt::Key_Space);
        QCOMPARE(screen.state().railId(), u"wingbank"_s);
        // The chosen chip is the same control as before, still holding the focus.
        QCOMPARE(screen.find(u"rail_wingbank"_s), wing);
        QVERIFY(wing->hasActiveFocus());

        // Accessibility is switched on before the chip's interface is queried.
        QAccessible::setActive(true);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(screen.find(u"rail_visa"_s));
        QVERIFY(accessible && accessible->actionInterface());
        QCOMPARE(accessible->text(QAccessible::Name), u"Visa"_s);
        QVERIFY(!accessible->state().checked);
        // Pressing through the accessibility action must select the rail, and its checked state
        // must follow after settle.
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        screen.settle();
        QCOMPARE(screen.state().railId(), u"visa"_s);
        QVERIFY(accessible->state().checked);
    }

    void sideBySideFrom840Pixels_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        // The two rows sit on either side of the breakpoint: 840 is side by side, 839 is stacked.
        QTest::addRow("840") << 840 << true;
        QTest::addRow("839") << 839 << false;
    }

    void sideBySideFrom840Pixels()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        ScreenHarness screen(width, 900);
        fillCart(screen.state());
        QVERIFY(openPay(screen));
        screen.fakes().scheduler.advance(280ms);
        QVERIFY(codeLands(*controller(screen)));
        screen.settle();
        QQuickItem *details = screen.find(u"order_details"_s);
        QQuickItem *pane = screen.find(u"pay_pane"_s);
        QVERIFY(shown(details) && shown(pane));
        // Both rectangles are mapped to scene coordinates so they can be compared; 24 pixels is
        // the allowed misalignment.
        const QRectF left = details->mapRectToScene(details->boundingRect());
        const QRectF right = pane->mapRectToScene(pane->boundingRect());
        if (sideBySide) {
            QVERIFY(left.right() <= right.left());
            QVERIFY(qAbs(left.top() - right.top()) < 24);
        } else {
            QVERIFY(left.bottom() <= right.top());
            QVERIFY(qAbs(left.left() - right.left()) < 24);
        }
    }

    void leavingDuringTheWaitKeepsTheOrder()
    {
        ScreenHarness screen;
        fillCart(screen.state());
        QVERIFY(openPay(screen));
        // Choosing visa starts a build, and the back button is pressed before the scheduler ever
        // advances.
        screen.click(screen.find(u"rail_visa"_s));
        screen.click(screen.find(u"back_button"_s));
        waitForTheStack(screen);
        QCOMPARE(depth(screen), 1);
        // Even after 10 s nothing is left pending, and the cart and chosen rail survive leaving
        // the screen.
        screen.fakes().scheduler.advance(10s);
        screen.settle();
        QCOMPARE(screen.fakes().scheduler.pendingCount(), 0);
        QCOMPARE(screen.state().itemCount(), 3);
        QCOMPARE(screen.state().railId(), u"visa"_s);
    }
};

QTEST_MAIN(TestPayScreen)
#include "tst_payscreen.moc"
