/*
 * Drives PayController through a screen's life on a fake platform: start takes an order id, a
 * scheduler timer holds the build for 280 ms, the payload text is made, and its QR matrix is
 * encoded on the global thread pool before the screen leaves loading. advance moves the fake
 * scheduler by hand and drainTheWorker waits for the pool and delivers what it sent back, so each
 * test decides exactly when timers fire and results arrive. init gives each test a fresh platform
 * and KivoState, open builds the controller on that state, and cleanup tears them down in reverse.
 */
#include "codelands.h"
#include "core/state.h"
#include "fakeplatform.h"
#include "payments/orderdetails.h"
#include "payments/paycontroller.h"
#include "payments/qrmatrix.h"
#include "tlvreader.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {
// The catalog lookup is dereferenced directly, so every id passed here must exist in the catalog.
const Kitchen &kitchen(const QString &id)
{
    return *Catalog::kitchenById(id);
}

// Two curries and a juice from the morning kitchen: a total of 6.72.
void fillCart(KivoState &state)
{
    // Two of dish 0 and one of dish 2 give the three items later tests count;
    // detailsShowTheOrderLines splits the 6.72 into 6.00 food, 0.40 delivery and 0.32 fee.
    const Kitchen &nbc = kitchen(u"nom_banh_chok"_s);
    state.addDish(nbc.dishes().at(0), nbc);
    state.addDish(nbc.dishes().at(0), nbc);
    state.addDish(nbc.dishes().at(2), nbc);
}
} // namespace

class TestPayController : public QObject
{
    Q_OBJECT

private:
    // Declared in the order init builds them; cleanup resets them the other way round.
    std::unique_ptr<FakePlatform> fakes;
    std::unique_ptr<KivoState> state;
    std::unique_ptr<PayController> pay;

    void open()
    {
        // setState comes before start, so start already sees whatever cart, note, booking or rail
        // the test set up before calling open.
        pay = std::make_unique<PayController>();
        pay->setState(state.get());
        pay->start();
    }
    // Only the fake scheduler's timers move here; the fake clock is separate, and tests advance it
    // themselves when a new timestamp is needed.
    void advance(std::chrono::milliseconds by) { fakes->scheduler.advance(by); }
    // Every matrix handed to the worker so far is finished and its result has come back, shown or dropped.
    static void drainTheWorker()
    {
        // waitForDone alone only ends the pool's tasks; processEvents then runs what they posted
        // back to this thread.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init()
    {
        fakes = std::make_unique<FakePlatform>();
        // A fixed clock keeps the order id KVO03141230 and the payload timestamps the same from
        // run to run.
        fakes->clock.setUtc(QDateTime(QDate(2026, 3, 14), QTime(12, 30, 15), QTimeZone::utc()));
        state = std::make_unique<KivoState>(fakes->platform());
    }

    void cleanup()
    {
        // The controller goes first because it holds state.get(); state in turn was made from
        // fakes->platform().
        pay.reset();
        state.reset();
        fakes.reset();
    }

    void opensWithAnOrderIdAndBuildsAfterTheWait()
    {
        fillCart(*state);
        state->setNote(u"no chilli"_s);
        open();
        QCOMPARE(pay->orderId(), u"KVO03141230"_s);
        QCOMPARE(pay->note(), u"no chilli"_s);
        // Loading starts at once; the build waits 280 ms on the scheduler, so 279 ms is one short
        // and the next millisecond fires it.
        QCOMPARE(pay->phase(), PayController::QrPhase::loading);
        QCOMPARE(pay->body(), PayController::LoadingBody);

        advance(279ms);
        QCOMPARE(pay->body(), PayController::LoadingBody);
        advance(1ms);
        // The text is made; the screen keeps loading until its matrix comes back from the worker.
        QCOMPARE(pay->body(), PayController::LoadingBody);
        QVERIFY(codeLands(*pay));
        QCOMPARE(pay->phase(), PayController::QrPhase::ready);
        QCOMPARE(pay->body(), PayController::PaymentBody);
        const auto objects = readTlv(pay->payloadText());
        QCOMPARE(valueOf(objects, u"54"_s), u"6.72"_s);
        QCOMPARE(valueOf(objects, u"62"_s), u"0111KVO031412300321Morning Nom Banh Chok0809no chilli"_s);
        // The matrix that came back from the worker must equal a direct encode of the same text.
        QCOMPARE(pay->matrix(), QrMatrix::encode(pay->payloadText()));
        // The default rail, aba as later tests show, is neither the card nor the cash kind.
        QVERIFY(!pay->cardRail() && !pay->cashRail());

        // The start happens once: a second call takes no new id and starts no build.
        fakes->clock.advance(10min);
        pay->start();
        QCOMPARE(pay->orderId(), u"KVO03141230"_s);
        QCOMPARE(pay->body(), PayController::PaymentBody);
    }

    void quickRailChangesShowOnlyTheLast()
    {
        fillCart(*state);
        open();
        advance(280ms);
        QVERIFY(codeLands(*pay));
        // Every payload that replaces the one before, as the screen would pick it up.
        QStringList shown;
        // Only changes of the payload text are recorded, so repeated viewChanged signals with the
        // same text do not count.
        QString last = pay->payloadText();
        connect(pay.get(), &PayController::viewChanged, this, [&] {
            if (pay->payloadText() != last) {
                last = pay->payloadText();
                shown.append(last);
            }
        });

        // Timeline: bakong's wait ends at 280 ms and its matrix goes to the worker; visa is chosen
        // and gets 100 ms into its wait; wingbank restarts the wait. Neither earlier rail may
        // reach the screen.
        pay->chooseRail(u"bakong"_s);
        advance(280ms); // Bakong's matrix is on the worker...
        pay->chooseRail(u"visa"_s); // ...when the next rail is chosen
        advance(100ms);
        pay->chooseRail(u"wingbank"_s);
        QCOMPARE(state->railId(), u"wingbank"_s);
        drainTheWorker(); // Bakong's code comes back late and must not show
        QCOMPARE(pay->body(), PayController::LoadingBody);
        QVERIFY(shown.isEmpty());
        // Wingbank's own wait is 280 ms from its choice; draining at 279 ms shows nothing landed
        // early.
        advance(279ms);
        drainTheWorker();
        QVERIFY(shown.isEmpty());
        advance(1ms);
        QVERIFY(codeLands(*pay));
        QCOMPARE(shown.size(), 1);
        // Tag 29 carries the wingbank rail's account and bank name, so the payload was built for
        // the last rail chosen.
        QVERIFY(shown.first().contains(u"0012kivo.kh@wing0209Wing Bank"_s));
        QCOMPARE(pay->payloadText(), shown.first());
        QCOMPARE(pay->matrix(), QrMatrix::encode(shown.first()));
        // Ten more seconds and a drain: no late result shows and no timer is left over from the
        // earlier rails.
        advance(10s);
        drainTheWorker();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(fakes->scheduler.pendingCount(), 0);
    }

    void choosingTheSelectedRailBuildsAgain()
    {
        fillCart(*state);
        open();
        advance(280ms);
        QVERIFY(codeLands(*pay));
        const QString before = pay->payloadText();
        // A second on the clock changes the tag 99 timestamps; without it the rebuilt payload
        // could match the old one.
        fakes->clock.advance(1s);
        pay->chooseRail(u"aba"_s);
        // Choosing the rail already selected still restarts the build and shows loading at once.
        QCOMPARE(pay->body(), PayController::LoadingBody);
        advance(280ms);
        QVERIFY(codeLands(*pay));
        // A new timestamp, so a new payload.
        QVERIFY(pay->payloadText() != before);
    }

    void noteRebuildsAPauseAfterTheLastKeystroke()
    {
        fillCart(*state);
        open();
        advance(280ms);
        QVERIFY(codeLands(*pay));
        const QString before = pay->payloadText();

        const QStringList keystrokes { u"n"_s, u"no"_s, u"no "_s, u"no c"_s, u"no chilli"_s };
        // Each keystroke lands 200 ms after the last, inside the note wait, so the wait restarts
        // every time and never fires while typing.
        for (const QString &text : keystrokes) {
            pay->editNote(text);
            QCOMPARE(state->note(), text);
            advance(200ms);
        }
        // 200 ms after the last keystroke: nothing rebuilt yet.
        QCOMPARE(pay->body(), PayController::PaymentBody);
        QCOMPARE(pay->payloadText(), before);
        // 450 ms of note wait plus the usual 280 ms build wait: 730 ms from the last keystroke to
        // the new code.
        advance(250ms); // 450 ms after the last keystroke the build starts...
        QCOMPARE(pay->body(), PayController::LoadingBody);
        advance(279ms);
        QCOMPARE(pay->body(), PayController::LoadingBody);
        advance(1ms); // ...and shows 280 ms later, once its matrix is drawn.
        QVERIFY(codeLands(*pay));
        QCOMPARE(pay->body(), PayController::PaymentBody);
        // Reads sub-tag 08 inside tag 62, the note as typed.
        QCOMPARE(valueOf(readTlv(valueOf(readTlv(pay->payloadText()), u"62"_s)), u"08"_s), u"no chilli"_s);
    }

    void fillingTheFieldWithTheSameNoteIsNoEdit()
    {
        fillCart(*state);
        state->setNote(u"no chilli"_s);
        open();
        advance(280ms);
        QSignalSpy stateChanges(state.get(), &KivoState::changed);
        // The text equals the note already in the state, so neither a state change nor a note
        // timer follows.
        pay->editNote(u"no chilli"_s);
        QCOMPARE(stateChanges.count(), 0);
        QCOMPARE(fakes->scheduler.pendingCount(), 0);
    }

    void nothingToPayShowsTheEmptyCart()
    {
        open();
        // With nothing in the cart the empty-cart body shows from the start instead of loading.
        QCOMPARE(pay->body(), PayController::EmptyCartBody);
        advance(280ms);
        // The wait still runs and ends in the ready phase, but with no payload and the same body.
        QCOMPARE(pay->phase(), PayController::QrPhase::ready);
        QVERIFY(!pay->payload());
        QCOMPARE(pay->body(), PayController::EmptyCartBody);
    }

    void cashNeedsNoCode()
    {
        fillCart(*state);
        open();
        advance(280ms);
        pay->chooseRail(u"cash"_s);
        advance(280ms);
        // Cash still waits 280 ms, but its text is the fixed word CASH and no matrix is encoded,
        // so there is nothing for codeLands to wait on.
        QCOMPARE(pay->body(), PayController::PaymentBody);
        QVERIFY(pay->cashRail());
        QCOMPARE(pay->payloadText(), u"CASH"_s);
        QVERIFY(pay->matrix().isEmpty());
    }

    void cardRailShowsTheCheckoutLink()
    {
        fillCart(*state);
        open();
        // The rail changes inside the first wait; the build that lands uses the card rail.
        pay->chooseRail(u"mastercard"_s);
        advance(280ms);
        QVERIFY(codeLands(*pay));
        QVERIFY(pay->cardRail());
        // The checkout link is built from the order id and the rail id.
        QCOMPARE(pay->payloadText(), u"https://checkout.stripe.com/c/pay/cs_test_kivo_KVO03141230_mastercard"_s);
        // STRIPE_PK appears in the card hint that hints_data expects when no publishable key is
        // passed.
        QVERIFY(pay->hint().contains(u"STRIPE_PK"_s));
    }

    void aZeroTotalIsAnError_data()
    {
        QTest::addColumn<QString>("railId");
        QTest::addRow("bank") << u"acleda"_s;
        QTest::addRow("card") << u"unionpay"_s;
    }

    void aZeroTotalIsAnError()
    {
        QFETCH(QString, railId);
        // A ride priced 0 makes the total zero; the bank and the card row get the same error.
        state->setBooking(Booking(BookKind::ride, u"Motorcycle"_s, 0, u"motorcycle"_s));
        state->setRail(railId);
        open();
        advance(280ms);
        QCOMPARE(pay->phase(), PayController::QrPhase::error);
        QCOMPARE(pay->errorCode(), u"invalid_amount"_s);
        QCOMPARE(pay->body(), PayController::ErrorBody);
        QCOMPARE(pay->errorText(), u"ចំនួនទឹកប្រាក់មិនត្រឹមត្រូវ។"_s);
        // The error text follows the locale without a new build.
        state->toggleLocale();
        QCOMPARE(pay->errorText(), u"Enter a valid amount."_s);

        // "Try again" waits again, then fails the same way; the state is untouched.
        pay->retry();
        QCOMPARE(pay->body(), PayController::LoadingBody);
        QVERIFY(!pay->errorCode());
        advance(280ms);
        QCOMPARE(pay->body(), PayController::ErrorBody);
        QCOMPARE(pay->errorCode(), u"invalid_amount"_s);
        QCOMPARE(state->railId(), railId);
        QVERIFY(state->booking());
    }

    void leavingDuringAWaitTouchesNothing()
    {
        fillCart(*state);
        open();
        pay->editNote(u"no chilli"_s);
        pay->leave();
        // leave drops the first build wait and the note wait alike.
        QCOMPARE(fakes->scheduler.pendingCount(), 0);
        QSignalSpy changes(pay.get(), &PayController::viewChanged);
        advance(10s);
        QCOMPARE(changes.count(), 0);
        // The body stays where leave found it.
        QCOMPARE(pay->body(), PayController::LoadingBody);
        // Going back keeps the order for next time.
        QCOMPARE(state->itemCount(), 3);
        QCOMPARE(state->note(), u"no chilli"_s);
        // After leaving, rail choices are ignored and the state keeps its default aba.
        pay->chooseRail(u"visa"_s);
        QCOMPARE(state->railId(), u"aba"_s);
    }

    void aScreenGoneBeforeItsCodeLandsIsNotTouched()
    {
        fillCart(*state);
        open();
        // leave arrives while the matrix is still being encoded; the result the drain delivers
        // changes nothing.
        advance(280ms); // the matrix is on the worker
        pay->leave();
        QSignalSpy changes(pay.get(), &PayController::viewChanged);
        drainTheWorker();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(pay->body(), PayController::LoadingBody);

        // Nor may a late result reach a controller that is already destroyed.
        open();
        advance(280ms);
        pay.reset();
        drainTheWorker();
    }

    void aClosedScreenDropsItsWait()
    {
        fillCart(*state);
        open();
        pay->editNote(u"no chilli"_s);
        // Destroying the controller with a note wait pending must take its timer off the
        // scheduler.
        pay.reset();
        advance(10s);
        QCOMPARE(fakes->scheduler.pendingCount(), 0);
    }

    void finishingTheOrderEmptiesTheCart()
    {
        fillCart(*state);
        state->setRail(u"wingbank"_s);
        open();
        advance(280ms);
        pay->editNote(u"no chilli"_s);
        QSignalSpy finished(pay.get(), &PayController::orderFinished);
        // finishOrder emits orderFinished once, clears items and note, puts the rail back to aba
        // and drops the pending note wait.
        pay->finishOrder();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(state->itemCount(), 0);
        QCOMPARE(state->note(), QString());
        QCOMPARE(state->railId(), u"aba"_s);
        QCOMPARE(fakes->scheduler.pendingCount(), 0);
    }

    void aFinishAfterLeavingDoesNothing()
    {
        fillCart(*state);
        open();
        advance(280ms);
        pay->leave();
        QSignalSpy finished(pay.get(), &PayController::orderFinished);
        // After leave, finishOrder neither emits nor clears the three items.
        pay->finishOrder();
        QCOMPARE(finished.count(), 0);
        QCOMPARE(state->itemCount(), 3);
    }

    void hints_data()
    {
        // hintFor picks its text by rail kind, language and whether a publishable key exists; the
        // key is set only on card rows.
        QTest::addColumn<PaymentRail>("rail");
        QTest::addColumn<bool>("km");
        QTest::addColumn<bool>("publishableKey");
        QTest::addColumn<QString>("expected");
        const auto rail = [](const QString &id) { return MarketConfig::railById(id); };
        // Built by hand with RailKind::generic to reach the generic text, not looked up in
        // MarketConfig.
        const PaymentRail generic(u"kivo"_s, u"Kivo"_s, u"Kivo"_s, RailKind::generic, std::nullopt, std::nullopt);
        QTest::addRow("aba en") << rail(u"aba"_s) << false << false
                                << u"Scan with ABA Pay or Bakong. KHQR is generated on-device — no live merchant "
                                   u"account is connected."_s;
        QTest::addRow("bakong km") << rail(u"bakong"_s) << true << false
                                   << u"ស្កេនដោយ Bakong KHQR ឬ Bakong។ KHQR បង្កើតក្នុងឧបករណ៍ — មិនទាន់ភ្ជាប់គណនីពិត។"_s;
        QTest::addRow("card, no key, en")
            << rail(u"visa"_s) << false << false
            << u"Stripe Checkout for Visa, Mastercard, Discover, UnionPay, and Alipay. Pass STRIPE_PK when you "
               u"have a live publishable key."_s;
        QTest::addRow("card, key, km")
            << rail(u"alipay"_s) << true << true
            << u"Stripe រួចរាល់សម្រាប់ Visa, Mastercard, Discover, UnionPay និង Alipay — ស្កេន ឬប៉ះដើម្បីបង់។"_s;
        QTest::addRow("card, key, en")
            << rail(u"alipay"_s) << false << true
            << u"Stripe is ready for Visa, Mastercard, Discover, UnionPay, and Alipay — scan or tap to pay."_s;
        QTest::addRow("generic en") << generic << false << false
                                    << u"Generic fallback payload for other scanner apps."_s;
        QTest::addRow("generic km") << generic << true << false << u"QR ទូទៅ សម្រាប់កម្មវិធីស្កេនផ្សេង។"_s;
        QTest::addRow("cash km") << rail(u"cash"_s) << true << false
                                 << u"បង់ជារៀល ឬដុល្លារទៅដៃគូ ឬអ្នកលក់។ Orvo មិនទទួលសាច់ប្រាក់នេះទេ។"_s;
    }

    void hints()
    {
        QFETCH(PaymentRail, rail);
        QFETCH(bool, km);
        QFETCH(bool, publishableKey);
        QFETCH(QString, expected);
        // hintFor is static, so no controller or state is needed.
        QCOMPARE(PayController::hintFor(rail, km, publishableKey), expected);
    }

    void detailsShowTheOrderLines()
    {
        OrderDetailsModel details;
        details.setState(state.get());
        // A ride booking alone: 1.2 plus a 0.06 fee gives the 1.26 total, shown in dollars and
        // riels, with no dishes and no kitchen route.
        state->setBooking(Booking(BookKind::ride, u"Motorcycle"_s, 1.2, u"motorcycle"_s));
        QVERIFY(!details.hasDishes());
        QCOMPARE(details.bookingTitle(), u"Motorcycle"_s);
        QCOMPARE(details.total(), u"$1.26 · ៛5166"_s);
        QCOMPARE(details.fee(), u"$0.06"_s);
        QVERIFY(!details.hasCartKitchen());

        // Food replaces the booking: its lines, and a drive from the kitchen to the delivery point.
        fillCart(*state);
        QVERIFY(details.hasDishes());
        QVERIFY(details.bookingTitle().isEmpty());
        // 6.00 + 0.40 + 0.32 = 6.72, the amount tag 54 carries; both fees here equal five percent
        // of the rest, 0.06 of 1.20 and 0.32 of 6.40.
        QCOMPARE(details.food(), u"$6.00"_s);
        QCOMPARE(details.delivery(), u"$0.40"_s);
        QCOMPARE(details.fee(), u"$0.32"_s);
        QVERIFY(details.hasCartKitchen());
        const Kitchen &nbc = kitchen(u"nom_banh_chok"_s);
        QCOMPARE(details.origin().lat(), nbc.lat());
        QCOMPARE(details.origin().lng(), nbc.lng());
        // No delivery point chosen: the centre of Phnom Penh.
        QCOMPARE(details.destination().lat(), 11.5564);
        QCOMPARE(details.destination().lng(), 104.9282);
        // Choosing a city moves the destination to that city's coordinates.
        state->deliverToCity(u"siem_reap"_s);
        QCOMPARE(details.destination().lat(), 13.3633);
        QCOMPARE(details.destination().lng(), 103.8564);
    }

    void sideBySideFrom840Pixels()
    {
        // A controller with no state still tracks the width; 839 falls just below the threshold,
        // 840 reaches it, and each new width emits windowWidthChanged once, two in all.
        PayController layout;
        QSignalSpy changes(&layout, &PayController::windowWidthChanged);
        layout.setWindowWidth(839);
        QVERIFY(!layout.sideBySide());
        layout.setWindowWidth(840);
        QVERIFY(layout.sideBySide());
        QCOMPARE(changes.count(), 2);
    }
};

// A core application without widgets, so processEvents in drainTheWorker has an event loop to run
// and results posted from the pool can be delivered.
QTEST_GUILESS_MAIN(TestPayController)
#include "tst_paycontroller.moc"
