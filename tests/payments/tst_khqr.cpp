/*
 * Checks the payload text that Khqr builds: single data objects from tlv, the four-digit checksum
 * from crc16, and whole payloads from generate under a fixed clock. Payloads are split with
 * readTlv and compared object by object, so each test pins both the order of ids and the value
 * under each id, not just the whole string. The rows cover how user text is cut to length and
 * stripped to printable ASCII, when optional objects and sub-tags are left out, how the amount is
 * rounded, and how the expiry timestamp follows the clock.
 */
#include "fakeclock.h"
#include "payments/khqr.h"
#include "tlvreader.h"

#include <QTest>

#include <optional>

// Registers std::optional<QString> with the meta-type system so generate_data can use it as a
// column, which lets rows tell an absent bank name from an empty one.
Q_DECLARE_METATYPE(std::optional<QString>)

using namespace Qt::Literals::StringLiterals;

namespace {
// A fixed instant, 1700000000000 ms after the epoch, so the timestamp object written into each
// payload is known in advance and can be spelled out in the expected tag 99.
const QDateTime createdAt = QDateTime::fromMSecsSinceEpoch(1700000000000, QTimeZone::utc());

// Every payload ends in its CRC object, and the CRC covers everything before its four digits.
void verifyChecksum(const QString &payload)
{
    // Guards the slicing below: the CRC object alone is eight characters, id 63, length 04 and
    // four hex digits.
    QVERIFY2(payload.size() > 8, qPrintable(payload));
    QCOMPARE(payload.mid(payload.size() - 8, 4), u"6304"_s);
    const QString digits = payload.right(4);
    // Comparing with toUpper fails on any lower-case hex letter, so the digits must be written in
    // upper case.
    QCOMPARE(digits, digits.toUpper());
    // The checksum covers the whole text including the 6304 header of its own object; only the
    // last four characters are left out.
    QCOMPARE(Khqr::crc16(payload.left(payload.size() - 4)), digits);
}

// Only the purpose, store label and bill number vary; bank, account, city and the amount 6.72 stay
// fixed, so a complete reference payload can be written out.
QString payloadWithNote(const QString &purpose, const QString &storeLabel = u"Morning Nom Banh Chok"_s,
    const QString &billNumber = u"KVO03141230"_s)
{
    const FakeClock clock(createdAt);
    return Khqr::generate(clock, u"ABA Bank"_s, u"kivo.kh@abaa"_s, billNumber, u"Phnom Penh"_s, purpose, storeLabel,
        6.72);
}
} // namespace

class TestKhqr : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tlv_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::addRow("merchant name") << u"59"_s << u"ORVO"_s << u"5904ORVO"_s;
        // An empty value still writes its id, with length 00.
        QTest::addRow("empty value") << u"01"_s << QString() << u"0100"_s;
        // The length field has two digits, so 99 is the longest value that fits.
        QTest::addRow("99 characters") << u"62"_s << QString(99, u'a') << u"6299"_s + QString(99, u'a');
        // A longer value is cut to its first 99 characters rather than refused: the 21 trailing
        // b's never appear.
        QTest::addRow("120 characters keep 99")
            << u"62"_s << QString(99, u'a') + QString(21, u'b') << u"6299"_s + QString(99, u'a');
    }

    void tlv()
    {
        QFETCH(QString, id);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(Khqr::tlv(id, value), expected);
    }

    void crc16_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // 123456789 is the usual CRC check string; the empty text returns FFFF, the value the
        // register starts from.
        QTest::addRow("check value") << u"123456789"_s << u"29B1"_s;
        QTest::addRow("empty") << QString() << u"FFFF"_s;
        // A checksum with a leading zero keeps four digits.
        QTest::addRow("leading zeros") << u"eJ"_s << u"005E"_s;
    }

    void crc16()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Khqr::crc16(text), expected);
    }

    // Read object by object: 29 holds the account under sub-tag 00 and the bank name under 02 (16
    // + 12 = 28); 59 is ORVO whatever store label is passed; 62 (15 + 25 + 13 = 53) holds bill
    // number 01, store label 03 and purpose 08; 99 holds two 13-digit millisecond times, created
    // and created plus 900000; 63 ends it with checksum 6010.
    void generateWritesTheWholePayload()
    {
        // Reference built and checksummed independently of this code.
        QCOMPARE(payloadWithNote(u"no chilli"_s),
            u"000201010212"
            u"29280012kivo.kh@abaa0208ABA Bank"
            u"52045812"
            u"5303840"
            u"54046.72"
            u"5802KH"
            u"5904ORVO"
            u"6010Phnom Penh"
            u"62530111KVO031412300321Morning Nom Banh Chok0809no chilli"
            u"99340013170000000000001131700000900000"
            u"63046010"_s);
    }

    void generate_data()
    {
        QTest::addColumn<std::optional<QString>>("bank");
        QTest::addColumn<QString>("bill");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("purpose");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("account29");
        QTest::addColumn<QString>("additional62"); // empty: no tag 62
        QTest::addColumn<QString>("city60");
        QTest::addColumn<QString>("amount54");

        const std::optional<QString> aba = u"ABA Bank"_s;
        const QString account = u"0012kivo.kh@abaa0208ABA Bank"_s;
        // Sub-tag 01 with the 11-character bill number, which every row that passes a bill expects
        // first inside 62.
        const QString bill = u"0111KVO03141230"_s;
        // The Khmer word is dropped before the trim, so the note ends as no chilli, with ten
        // characters (0810) and no trailing space; trimming first would leave the space before the
        // dropped word.
        QTest::addRow("note mixed with Khmer is trimmed")
            << aba << u"KVO03141230"_s << u"Phnom Penh"_s << u"  no chilli, ឆ្ងាញ់ "_s << u"Kampot Grill"_s << 7.5
            << account << bill + u"0312Kampot Grill0810no chilli,"_s << u"Phnom Penh"_s << u"7.50"_s;
        // Nothing printable is left, so sub-tag 08 is left out rather than written with length 00;
        // the amount 12.0 still gets two decimals.
        QTest::addRow("Khmer-only note writes no purpose")
            << aba << u"KVO03141230"_s << u"Phnom Penh"_s << u"ឆ្ងាញ់ណាស់"_s << u"Kampot Grill"_s << 12.0
            << account << bill + u"0312Kampot Grill"_s << u"Phnom Penh"_s << u"12.00"_s;
        // The purpose keeps its first 25 characters; the empty label writes no sub-tag 03.
        QTest::addRow("40-character note keeps 25")
            << aba << u"KVO03141230"_s << u"Phnom Penh"_s << u"0123456789012345678901234567890123456789"_s
            << QString() << 1.0 << account << bill + u"08250123456789012345678901234"_s << u"Phnom Penh"_s
            << u"1.00"_s;
        // Labels are filtered like notes, so a Khmer-only label leaves 62 with the bill alone.
        QTest::addRow("Khmer-only label writes no store label")
            << aba << u"KVO03141230"_s << u"Phnom Penh"_s << QString() << u"នំបញ្ចុក"_s << 2.73 << account << bill
            << u"Phnom Penh"_s << u"2.73"_s;
        // A blank bill, no label and a note of spaces leave 62 with no sub-tags, and then tag 62
        // is left out instead of written empty.
        QTest::addRow("no bill, label or purpose: no tag 62")
            << aba << QString() << u"Phnom Penh"_s << u"   "_s << QString() << 2.73 << account << QString()
            << u"Phnom Penh"_s << u"2.73"_s;
        // The 16-character city loses its last letter and the bill keeps 25 characters; its space
        // and pipe survive.
        QTest::addRow("city cut to 15, bill cut to 25, neither filtered")
            << aba << u"KVO 03141230|long-bill-number"_s << u"Banteay Meanchey"_s << QString() << QString() << 2.73
            << account << u"0125KVO 03141230|long-bill-nu"_s << u"Banteay Meanche"_s << u"2.73"_s;
        // Both an absent and an empty bank name drop sub-tag 02, leaving tag 29 with just the
        // 16-character account sub-tag.
        QTest::addRow("absent bank name") << std::optional<QString>() << u"KVO03141230"_s << u"Kep"_s << QString()
                                          << QString() << 2.73 << u"0012kivo.kh@abaa"_s << bill << u"Kep"_s
                                          << u"2.73"_s;
        QTest::addRow("empty bank name") << std::optional<QString>(QString()) << u"KVO03141230"_s << u"Kep"_s
                                         << QString() << QString() << 2.73 << u"0012kivo.kh@abaa"_s << bill
                                         << u"Kep"_s << u"2.73"_s;
        // 0.125 is exact in binary, so this row really hits the half-cent tie: away from zero
        // gives 0.13, where rounding half to even would give 0.12.
        QTest::addRow("half a cent rounds away from zero")
            << aba << u"KVO03141230"_s << u"Kep"_s << QString() << QString() << 0.125 << account << bill << u"Kep"_s
            << u"0.13"_s;
    }

    void generate()
    {
        QFETCH(std::optional<QString>, bank);
        QFETCH(QString, bill);
        QFETCH(QString, city);
        QFETCH(QString, purpose);
        QFETCH(QString, label);
        QFETCH(double, amount);
        QFETCH(QString, account29);
        QFETCH(QString, additional62);
        QFETCH(QString, city60);
        QFETCH(QString, amount54);

        const FakeClock clock(createdAt);
        const QString payload
            = Khqr::generate(clock, bank, u"kivo.kh@abaa"_s, bill, city, purpose, label, amount);
        verifyChecksum(payload);
        // readTlv returns an empty list on any malformed length, so the ids comparison below also
        // fails on a badly formed payload.
        const auto objects = readTlv(payload);
        // The full list of top-level ids in the exact order they must appear; 62 goes in only when
        // the row expects additional data.
        QStringList ids { u"00"_s, u"01"_s, u"29"_s, u"52"_s, u"53"_s, u"54"_s, u"58"_s, u"59"_s, u"60"_s };
        if (!additional62.isEmpty())
            ids.append(u"62"_s);
        ids << u"99"_s << u"63"_s;
        QCOMPARE(idsOf(objects), ids);
        QCOMPARE(valueOf(objects, u"00"_s), u"01"_s);
        QCOMPARE(valueOf(objects, u"01"_s), u"12"_s);
        QCOMPARE(valueOf(objects, u"29"_s), account29);
        QCOMPARE(valueOf(objects, u"52"_s), u"5812"_s);
        QCOMPARE(valueOf(objects, u"53"_s), u"840"_s);
        QCOMPARE(valueOf(objects, u"54"_s), amount54);
        QCOMPARE(valueOf(objects, u"58"_s), u"KH"_s);
        QCOMPARE(valueOf(objects, u"59"_s), u"ORVO"_s);
        QCOMPARE(valueOf(objects, u"60"_s), city60);
        // valueOf returns an empty string for a missing id, so this one check covers rows with tag
        // 62 and rows without it.
        QCOMPARE(valueOf(objects, u"62"_s), additional62);
    }

    void timestampExpiresFifteenMinutesLater()
    {
        FakeClock clock(createdAt);
        // The lambda captures the clock by reference, so each call sees the time as advanced so
        // far.
        const auto make = [&] {
            return Khqr::generate(clock, u"Bakong"_s, u"kivo.kh@bakong"_s, u"KVO03141230"_s, u"Phnom Penh"_s,
                u"no chilli"_s, u"Orvo"_s, 6.72);
        };
        const QString first = make();
        // Tag 99, length 34: sub-tag 00 (length 13) is the creation time 1700000000000 and sub-tag
        // 01 (length 13) the expiry 1700000900000, 900000 ms later.
        QVERIFY(first.contains(u"99340013170000000000001131700000900000"_s));

        // An uneven millisecond count shows the time is written to the millisecond, not rounded to
        // seconds.
        clock.advance(std::chrono::milliseconds(61'234));
        const QString second = make();
        verifyChecksum(second);
        const auto timestamp = readTlv(valueOf(readTlv(second), u"99"_s));
        QCOMPARE(idsOf(timestamp), (QStringList { u"00"_s, u"01"_s }));
        QCOMPARE(timestamp.at(0).second.toLongLong(), createdAt.toMSecsSinceEpoch() + 61'234);
        // The expiry moves with the creation time instead of staying at its first value.
        QCOMPARE(timestamp.at(1).second.toLongLong() - timestamp.at(0).second.toLongLong(), 900'000);

        // Everything before the timestamp is the same order; the timestamp and so the checksum differ.
        const qsizetype tag99 = first.indexOf(u"9934"_s);
        // Both times stay 13 digits, so tag 99 keeps length 34 and starts at the same index.
        QCOMPARE(second.indexOf(u"9934"_s), tag99);
        QCOMPARE(second.left(tag99), first.left(tag99));
        // 38 is the four-character header plus the 34-character value.
        QVERIFY(second.mid(tag99, 38) != first.mid(tag99, 38));
        QVERIFY(second.right(4) != first.right(4));
    }

    // Whatever the user types, the payload stays printable ASCII, well formed and correctly checksummed.
    void notesFromTheUser_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("purpose"); // empty: no sub-tag 08
        QTest::addRow("tabs") << u"no\tchilli"_s << u"nochilli"_s;
        QTest::addRow("line breaks") << u"ring twice\r\nthen wait"_s << u"ring twicethen wait"_s;
        QTest::addRow("pipes") << u"a|b|c"_s << u"a|b|c"_s;
        QTest::addRow("only spaces") << u"      "_s << QString();
        QTest::addRow("only Khmer") << u"សូមកុំដាក់ម្ទេស"_s << QString();
        QTest::addRow("emoji") << u"🍜 extra soup 🌶"_s << u"extra soup"_s;
        // 5000 characters become 25, the purpose cap.
        QTest::addRow("5,000 characters") << QString(5000, u'x') << QString(25, u'x');
        QTest::addRow("5,000 Khmer characters") << QString(5000, QChar(0x1780)) << QString();
        // The _s literal takes its length from the array, so the embedded NUL really is in the
        // note and must be dropped like the other control characters.
        QTest::addRow("control characters") << u"\u0001a\u007Fb\u0000c"_s << u"abc"_s;
    }

    void notesFromTheUser()
    {
        QFETCH(QString, note);
        QFETCH(QString, purpose);
        const QString payload = payloadWithNote(note);
        // The whole payload is checked, not just the note, since a character outside 32 to 126
        // anywhere fails.
        for (const QChar c : payload)
            QVERIFY2(c.unicode() >= 32 && c.unicode() <= 126, qPrintable(payload));
        verifyChecksum(payload);
        const auto additional = readTlv(valueOf(readTlv(payload), u"62"_s));
        // payloadWithNote always passes a bill number and store label, so tag 62 must exist and
        // parse even when the note leaves nothing.
        QVERIFY(!additional.isEmpty());
        QCOMPARE(valueOf(additional, u"08"_s), purpose);
        // valueOf cannot tell a missing 08 from one written with length 00, so the presence of the
        // id is checked on its own.
        QCOMPARE(idsOf(additional).contains(u"08"_s), !purpose.isEmpty());
    }
};

// No application object is created; generate is called directly with a fake clock and needs no
// event loop.
QTEST_APPLESS_MAIN(TestKhqr)
#include "tst_khqr.moc"
