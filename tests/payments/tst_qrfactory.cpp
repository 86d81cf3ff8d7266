/*
 * Checks the payment payloads that QrFactory builds, and the helpers around them, without any
 * application object. Every factory call goes through one helper that fixes the city, the order id
 * and the payable name, so each test varies only the rail, the amount and the note. Bank-rail
 * results are read back as TLV objects; cash, card and generic results are compared as whole
 * strings. Further cases pin the card checkout URL, the publishable-key check, and how QrMatrix
 * picks its version or refuses text that is too long.
 */
#include "fakeclock.h"
#include "payments/qrfactory.h"
#include "payments/qrmatrix.h"
#include "payments/stripecheckout.h"
#include "tlvreader.h"

#include <QTest>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {
// Returns a reference from the market configuration, so each id passed here must exist there.
const PaymentRail &rail(const QString &id)
{
    return MarketConfig::railById(id);
}

// This rail sits outside the market configuration and has the generic kind with no optional
// values; it produces the "KIVO|KH|…" text form.
const PaymentRail genericRail(u"kivo"_s, u"Kivo"_s, u"Kivo"_s, RailKind::generic, std::nullopt, std::nullopt);
} // namespace

class TestQrFactory : public QObject
{
    Q_OBJECT

private:
    // The same FakeClock instance is passed to every build made by this test object.
    FakeClock clock;

    // The default note "no chilli" is why it ends the expected generic and card strings in tests
    // that never pass a note.
    PayPayload build(const PaymentRail &paidWith, double amount, const QString &note = u"no chilli"_s)
    {
        return QrFactory::build(clock, u"Phnom Penh"_s, note, u"KVO03141230"_s, paidWith, u"Kampot Grill"_s, amount);
    }

private Q_SLOTS:
    // Each of the four rails gets seven refused amounts. For example, 0.004 rounds to 0.00, and
    // 9999999999.995 rounds up to 10000000000.00, which is 14 characters, one more than tag 54
    // holds.
    void amountsACodeCannotCarryAreRefused_data()
    {
        QTest::addColumn<QString>("railId");
        QTest::addColumn<double>("amount");
        for (const QString &id : { u"aba"_s, u"cash"_s, u"visa"_s, u"kivo"_s }) {
            QTest::addRow("%s zero", qPrintable(id)) << id << 0.0;
            QTest::addRow("%s negative", qPrintable(id)) << id << -1.0;
            QTest::addRow("%s not a number", qPrintable(id)) << id << std::numeric_limits<double>::quiet_NaN();
            QTest::addRow("%s infinite", qPrintable(id)) << id << std::numeric_limits<double>::infinity();
            QTest::addRow("%s rounds to no cent", qPrintable(id)) << id << 0.004;
            QTest::addRow("%s ten billion", qPrintable(id)) << id << 10000000000.00;
            QTest::addRow("%s rounds to ten billion", qPrintable(id)) << id << 9999999999.995;
        }
    }

    void amountsACodeCannotCarryAreRefused()
    {
        QFETCH(QString, railId);
        QFETCH(double, amount);
        // "kivo" is not in the market configuration, so the local genericRail is used for it.
        const PaymentRail &paidWith = railId == u"kivo" ? genericRail : rail(railId);
        // The refusal must be a QrException with code invalid_amount; any other exception type
        // escapes this catch and fails the test.
        try {
            build(paidWith, amount);
            QFAIL("the amount was accepted");
        } catch (const QrException &error) {
            QCOMPARE(error.code(), u"invalid_amount"_s);
        }
        // The smallest and the largest payable amounts pass on the same rail.
        QVERIFY(!build(paidWith, 0.01).text().isEmpty());
        QVERIFY(!build(paidWith, 9999999999.99).text().isEmpty());
    }

    // The largest amount fills tag 54 to its 13 characters.
    void largestKhqrAmountFillsItsTag()
    {
        // 9999999999.99 is exactly 13 characters. The generic text writes the same figure after a
        // USD prefix.
        const QString payload = build(rail(u"aba"_s), 9999999999.99).text();
        QCOMPARE(valueOf(readTlv(payload), u"54"_s), u"9999999999.99"_s);
        QCOMPARE(build(genericRail, 9999999999.99).text(), u"KIVO|KH|KVO03141230|USD9999999999.99|no chilli"_s);
    }

    void everyKindHasItsPayload_data()
    {
        QTest::addColumn<QString>("railId");
        QTest::addColumn<QString>("expected");
        // 7.5 is written with two decimals, as 7.50.
        QTest::addRow("cash") << u"cash"_s << u"CASH|KH|KVO03141230|USD7.50"_s;
        // This build has no publishable key, so card rails get the test link: order id, then rail
        // id, and no amount.
        QTest::addRow("card without a publishable key")
            << u"visa"_s << u"https://checkout.stripe.com/c/pay/cs_test_kivo_KVO03141230_visa"_s;
        QTest::addRow("another card") << u"alipay"_s
                                      << u"https://checkout.stripe.com/c/pay/cs_test_kivo_KVO03141230_alipay"_s;
    }

    void everyKindHasItsPayload()
    {
        QFETCH(QString, railId);
        QFETCH(QString, expected);
        QCOMPARE(build(rail(railId), 7.5).text(), expected);
    }

    void genericTextKeepsTheNoteAsTyped_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addRow("plain") << u"no chilli"_s;
        QTest::addRow("empty") << QString();
        // The note is appended after the last pipe exactly as given, with pipes, tabs, Khmer and
        // line breaks intact; an empty note leaves the trailing pipe.
        QTest::addRow("Khmer and pipes") << u"កុំដាក់ម្ទេស | no chilli\tplease"_s;
        QTest::addRow("line breaks") << u"ring twice\nthen wait"_s;
    }

    void genericTextKeepsTheNoteAsTyped()
    {
        QFETCH(QString, note);
        QCOMPARE(build(genericRail, 7.5, note).text(), u"KIVO|KH|KVO03141230|USD7.50|"_s + note);
    }

    void bankRailsCarryTheirAccount_data()
    {
        QTest::addColumn<PaymentRail>("paidWith");
        QTest::addColumn<QString>("account29");
        // Tag 29 splits into sub-tag 00 with length 12 holding the account, and sub-tag 02 holding
        // the bank name; for aba that is 02, length 08, "ABA Bank".
        QTest::addRow("aba") << rail(u"aba"_s) << u"0012kivo.kh@abaa0208ABA Bank"_s;
        QTest::addRow("bakong") << rail(u"bakong"_s) << u"0014kivo.kh@bakong0206Bakong"_s;
        QTest::addRow("wingbank") << rail(u"wingbank"_s) << u"0012kivo.kh@wing0209Wing Bank"_s;
        // With no fifth argument, the rail falls back to the aba account but keeps "New Bank", its
        // sixth argument, as the name.
        QTest::addRow("no account of its own")
            << PaymentRail(u"newbank"_s, u"New"_s, u"New"_s, RailKind::khqr, std::nullopt, u"New Bank"_s)
            << u"0012kivo.kh@abaa0208New Bank"_s;
    }

    void bankRailsCarryTheirAccount()
    {
        QFETCH(PaymentRail, paidWith);
        QFETCH(QString, account29);
        // Tag 62 is expected to split as 01, length 11, KVO03141230; 03, length 12, Kampot Grill;
        // 08, length 10, "no chilli,". The length of 10 shows that the space before the Khmer is
        // dropped as well.
        const QString payload = build(paidWith, 6.72, u"no chilli, ឆ្ងាញ់"_s).text();
        const auto objects = readTlv(payload);
        QCOMPARE(valueOf(objects, u"29"_s), account29);
        QCOMPARE(valueOf(objects, u"54"_s), u"6.72"_s);
        QCOMPARE(valueOf(objects, u"60"_s), u"Phnom Penh"_s);
        // The bill is the order, the label the payable, the purpose the note without its Khmer.
        QCOMPARE(valueOf(objects, u"62"_s), u"0111KVO031412300312Kampot Grill0810no chilli,"_s);
    }

    void checkoutLinks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("railId");
        QTest::addColumn<QString>("orderId");
        QTest::addColumn<QString>("expected");
        // With a pk_ key, the cs_test_ prefix goes away and the amount is appended as 7.50.
        QTest::addRow("publishable key carries the amount")
            << u"pk_test_51abc"_s << u"visa"_s << u"KVO03141230"_s
            << u"https://checkout.stripe.com/c/pay/kivo_KVO03141230_visa_7.50"_s;
        QTest::addRow("no key: test link without amount")
            << QString() << u"visa"_s << u"KVO03141230"_s
            << u"https://checkout.stripe.com/c/pay/cs_test_kivo_KVO03141230_visa"_s;
        // An sk_ key counts as no key, so the result matches the keyless row.
        QTest::addRow("a secret key is no publishable key")
            << u"sk_live_51abc"_s << u"visa"_s << u"KVO03141230"_s
            << u"https://checkout.stripe.com/c/pay/cs_test_kivo_KVO03141230_visa"_s;
        // Space becomes %20 and & becomes %26, in both the order id and the rail id.
        QTest::addRow("space and ampersand are encoded")
            << u"pk_live_x"_s << u"my rail&co"_s << u"KVO 0314&1230"_s
            << u"https://checkout.stripe.com/c/pay/kivo_KVO%200314%261230_my%20rail%26co_7.50"_s;
        // These marks pass through unescaped.
        QTest::addRow("unreserved marks stay")
            << QString() << u"a-b_c.d!e~f*g'h(i)j"_s << u"KVO03141230"_s
            << u"https://checkout.stripe.com/c/pay/cs_test_kivo_KVO03141230_a-b_c.d!e~f*g'h(i)j"_s;
        // ក, U+1780, becomes its three UTF-8 bytes and é becomes two. /, ?, # and % are escaped
        // too, with % itself written as %25.
        QTest::addRow("reserved and non-ASCII become UTF-8 escapes")
            << QString() << u"é/?#%"_s << u"ក"_s
            << u"https://checkout.stripe.com/c/pay/cs_test_kivo_%E1%9E%80_%C3%A9%2F%3F%23%25"_s;
    }

    void checkoutLinks()
    {
        QFETCH(QString, key);
        QFETCH(QString, railId);
        QFETCH(QString, orderId);
        QFETCH(QString, expected);
        QCOMPARE(StripeCheckout::checkoutUrl(railId, orderId, 7.5, key), expected);
    }

    void theShippedBuildHasNoPublishableKey()
    {
        // Without an argument, hasPublishableKey checks the built-in key, which is empty here.
        // With one, a bare "pk" is refused while "pk_live_123" passes.
        QVERIFY(StripeCheckout::publishableKey().isEmpty());
        QVERIFY(!StripeCheckout::hasPublishableKey());
        QVERIFY(StripeCheckout::hasPublishableKey(u"pk_live_123"_s));
        QVERIFY(!StripeCheckout::hasPublishableKey(u"pk"_s));
    }

    void matrixUsesLevelQAndTheSmallestVersion_data()
    {
        // Byte-mode capacities at level Q: version 1 holds 11 bytes, version 2 holds 20, version 40 holds 1663.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        // The side is 17 + 4 × version, so version 1 gives 21, version 2 gives 25 and version 40
        // gives 177.
        QTest::addRow("11 bytes: version 1") << QString(11, u'a') << 21;
        QTest::addRow("12 bytes: version 2") << QString(12, u'a') << 25;
        // Four U+1780 characters take 12 UTF-8 bytes, one past version 1's 11, so version 2 is
        // chosen.
        QTest::addRow("Khmer counts its UTF-8 bytes") << QString(4, QChar(0x1780)) << 25;
        QTest::addRow("1663 bytes: version 40") << QString(1663, u'a') << 177;
    }

    void matrixUsesLevelQAndTheSmallestVersion()
    {
        QFETCH(QString, text);
        QFETCH(int, size);
        QCOMPARE(QrMatrix::encode(text).size(), size);
    }

    void aNoteTooLongForAnyCodeFailsToEncode()
    {
        // A 5,000-character note fits the generic text but no QR code; the pay screen reports it as a failure.
        const PayPayload payload = build(genericRail, 7.5, QString(5000, u'x'));
        // 5,000 bytes exceed version 40's 1663, so encode throws std::length_error instead of
        // returning a matrix.
        QVERIFY_THROWS_EXCEPTION(std::length_error, QrMatrix::encode(payload.text()));
    }
};

// The appless variant creates no application object for these tests.
QTEST_APPLESS_MAIN(TestQrFactory)
#include "tst_qrfactory.moc"
