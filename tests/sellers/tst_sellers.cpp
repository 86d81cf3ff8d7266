/*
 * Checks the seller rules and the state's handling of businesses, items and reports: the seller
 * identity check, the Khmer text rule, a business save that lands after a simulated wait, item
 * refusals and storage, take-downs, complaints and the price field's parsing. Each test builds a
 * Fixture, whose fake platform drives the state's scheduler by hand, so a save completes only when
 * the test advances time by 280 ms. Results are read back through the state's lists and through
 * its changed signal, which QSignalSpy counts.
 */
#include "core/state.h"
#include "fakeplatform.h"
#include "rides/cambodiarules.h"
#include "sellers/additemform.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {
// Bytes that begin with the PNG signature but hold no full image; the item tests pass them as the
// photo and expect addItem to accept and store them unchanged.
const QByteArray photo = QByteArrayLiteral("\x89PNG not really");
// A title mixing Khmer and English; the Khmer part is what lets it pass the item rule.
const QString khmerTitle = u"ស្ករត្នោត Palm sugar"_s;

// Holds a fresh fake platform and state for each test.
struct Fixture
{
    // Declared before state, so it is constructed first and fakes.platform() is ready when state
    // is built from it.
    FakePlatform fakes;
    KivoState state { fakes.platform() };

    /// Opens a business the way the screen does and lets its wait pass.
    void open(const QString &kind, const QString &name, const QString &id = u"123456"_s,
        const QString &seller = u"Dara"_s, const QString &phone = u"012 345 678"_s)
    {
        // The third argument is the note; the other defaults give a seller who passes checkSeller.
        state.openBusiness(kind, name, u"note"_s, id, seller, phone);
        // 280 ms is the wait after which openBusinessSavesAfterItsWait sees the save land;
        // advancing less would leave the business unsaved.
        fakes.scheduler.advance(280ms);
    }
};
} // namespace

class TestSellers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Only ASCII digits count, wherever they sit among letters and signs: an ID needs six and a
    // phone eight. For example "N°12-34/56" holds six digits and passes, "ID-12a3b4c5-X" holds
    // five and fails, and "(855) 1234-5" holds eight and passes.
    void sellerCheck_data()
    {
        QTest::addColumn<QString>("idNumber");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("passes");
        QTest::addRow("six ID digits, eight phone digits") << u"123456"_s << u"Dara"_s << u"012 345 678"_s << true;
        QTest::addRow("five ID digits among letters") << u"ID-12a3b4c5-X"_s << u"Dara"_s << u"012345678"_s << false;
        QTest::addRow("six ID digits among letters") << u"N°12-34/56"_s << u"Dara"_s << u"012345678"_s << true;
        // "012 345 6" holds seven digits, one short of the phone minimum.
        QTest::addRow("seven phone digits") << u"123456"_s << u"Dara"_s << u"012 345 6"_s << false;
        QTest::addRow("eight phone digits") << u"123456"_s << u"Dara"_s << u"(855) 1234-5"_s << true;
        QTest::addRow("Khmer digits do not count") << u"១២៣៤៥៦"_s << u"Dara"_s << u"012345678"_s << false;
        QTest::addRow("Khmer phone digits do not count") << u"123456"_s << u"Dara"_s << u"០១២៣៤៥៦៧៨"_s << false;
        QTest::addRow("blank name") << u"123456"_s << u" \t "_s << u"012345678"_s << false;
        // Runs of 5000 digits still pass, so no upper length is enforced, and a Khmer name counts
        // as a name.
        QTest::addRow("Khmer name, long digits") << QString(5000, u'7') << u"សុខ ដារ៉ា"_s << QString(5000, u'9') << true;
    }

    void sellerCheck()
    {
        QFETCH(QString, idNumber);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(bool, passes);
        // checkSeller returns nothing on success and a code on refusal; every refusal in these
        // rows uses seller_kyc.
        const std::optional<QString> code = CambodiaRules::checkSeller(idNumber, name, phone);
        QCOMPARE(!code.has_value(), passes);
        if (code)
            QCOMPARE(*code, u"seller_kyc"_s);
    }

    // The Khmer rule covers U+1780 to U+17FF inclusive: both ends count, as does a lone combining
    // sign, while U+177F, the Khmer Symbols block at U+19E0 and an emoji outside the basic plane
    // do not.
    void khmerRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("khmer");
        QTest::addRow("English only") << u"Palm sugar"_s << false;
        QTest::addRow("one Khmer word") << u"Palm sugar ស្ករ"_s << true;
        QTest::addRow("first of the block") << u"\u1780"_s << true;
        QTest::addRow("last of the block") << u"\u17FF"_s << true;
        QTest::addRow("a lone combining sign") << u"x\u17C6"_s << true;
        QTest::addRow("Khmer symbols, another block") << u"\u19E0"_s << false;
        QTest::addRow("just before the block") << u"\u177F"_s << false;
        QTest::addRow("emoji") << u"🍚"_s << false;
    }

    void khmerRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, khmer);
        QCOMPARE(CambodiaRules::containsKhmer(text), khmer);
        // checkItemText is the reverse of containsKhmer: nothing when Khmer is present, item_khmer
        // otherwise.
        QCOMPARE(CambodiaRules::checkItemText(text), khmer ? std::nullopt : std::optional(u"item_khmer"_s));
    }

    void openBusinessSavesAfterItsWait()
    {
        Fixture f;
        f.state.deliverToCity(u"siem_reap"_s);
        QSignalSpy changed(&f.state, &KivoState::changed);
        bool done = false;
        // Name, seller and phone carry blanks on both sides and come back trimmed; the context is
        // null, and done is set by the callback once the save lands.
        f.state.openBusiness(u"pharmacy"_s, u"  Sok Pharmacy  "_s, u"call first"_s, u"123456"_s, u" Sok Dara "_s,
            u" 012 345 678 "_s, nullptr, [&done] { done = true; });
        QVERIFY(f.state.supplyBusy());
        // One change is announced at once, as the state turns busy; a second follows when the save
        // lands.
        QCOMPARE(changed.count(), 1);
        // At 279 ms nothing is saved yet; the last millisecond completes the wait.
        f.fakes.scheduler.advance(279ms);
        QVERIFY(f.state.businesses().isEmpty());
        f.fakes.scheduler.advance(1ms);
        QVERIFY(done);
        QCOMPARE(changed.count(), 2);
        QVERIFY(!f.state.supplyBusy());
        QVERIFY(!f.state.supplyError());
        QCOMPARE(f.state.businesses().size(), 1);
        const BusinessListing &b = f.state.businesses().constFirst();
        // Business ids are numbered from b_1 in the order they are created.
        QCOMPARE(b.id(), u"b_1"_s);
        QCOMPARE(b.kind(), u"pharmacy"_s);
        QCOMPARE(b.name(), u"Sok Pharmacy"_s);
        QCOMPARE(b.cityId(), u"siem_reap"_s);
        // Opening and closing hours 8 and 21 were not passed; the state fills them in.
        QCOMPARE(b.opensHour(), 8);
        QCOMPARE(b.closesHour(), 21);
        QCOMPARE(b.sellerName(), u"Sok Dara"_s);
        QCOMPARE(b.sellerPhone(), u"012 345 678"_s);
        // At the chosen city's delivery point.
        QVERIFY(f.state.deliveryFix());
        // Because deliverToCity ran first, the business takes that city and the delivery fix's
        // coordinates.
        QCOMPARE(b.lat(), f.state.deliveryFix()->lat());
        QCOMPARE(b.lng(), f.state.deliveryFix()->lng());
        QVERIFY(f.state.owns(u"b_1"_s));
        QVERIFY(!f.state.owns(u"b_2"_s));
    }

    void businessWithoutDeliveryPointLiesInPhnomPenh()
    {
        Fixture f;
        f.open(u"grocery"_s, u"Market"_s);
        f.open(u"clinic"_s, u"Clinic"_s);
        QCOMPARE(f.state.businesses().size(), 2);
        QCOMPARE(f.state.businesses().at(1).id(), u"b_2"_s);
        // With no delivery city chosen, a business sits at the fixed point 11.5564, 104.9282.
        QCOMPARE(f.state.businesses().at(0).lat(), 11.5564);
        QCOMPARE(f.state.businesses().at(0).lng(), 104.9282);
        // Signing out clears the businesses and restarts numbering, so the next business is b_1
        // again.
        f.state.signOut();
        // Any text is a name: Khmer, emoji, and as long as it comes.
        const QString name = u"ហាង 🛒 "_s + QString(5000, u'ក');
        // Only the surrounding blanks are trimmed; the blank inside the name is kept.
        f.open(u"grocery"_s, u" "_s + name + u" "_s);
        QCOMPARE(f.state.businesses().constFirst().id(), u"b_1"_s);
        QCOMPARE(f.state.businesses().constFirst().name(), name);
    }

    void openBusinessRefusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("idNumber");
        QTest::addColumn<QString>("code");
        // Kind is blank and the seller is empty too, yet the code is business_invalid, so business
        // fields are checked before the seller.
        QTest::addRow("blank kind, seller missing too") << u"  "_s << u"Shop"_s << QString() << u"business_invalid"_s;
        QTest::addRow("blank name") << u"pharmacy"_s << u"\n"_s << u"123456"_s << u"business_invalid"_s;
        QTest::addRow("five ID digits") << u"pharmacy"_s << u"Shop"_s << u"12345"_s << u"seller_kyc"_s;
    }

    void openBusinessRefusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, idNumber);
        QFETCH(QString, code);
        Fixture f;
        QSignalSpy changed(&f.state, &KivoState::changed);
        // An empty idNumber also empties the seller name, so the first row fails both checks at
        // once.
        f.open(kind, name, idNumber, idNumber.isEmpty() ? QString() : u"Dara"_s);
        QCOMPARE(f.state.supplyError(), std::optional(code));
        QVERIFY(!f.state.supplyBusy());
        QVERIFY(f.state.businesses().isEmpty());
        // A refusal also announces twice: once as the wait starts and once as it ends with the
        // error.
        QCOMPARE(changed.count(), 2);
        // The next attempt clears the error as it starts.
        f.state.openBusiness(u"pharmacy"_s, u"Shop"_s, QString(), u"123456"_s, u"Dara"_s, u"012345678"_s);
        QVERIFY(!f.state.supplyError());
    }

    void saveOutlivesTheScreenThatAsked()
    {
        Fixture f;
        bool done = false;
        // Passed as the callback's context; deleting it before the wait ends stops the callback,
        // but the business is still saved.
        auto *screen = new QObject;
        f.state.openBusiness(u"baby"_s, u"Baby Shop"_s, QString(), u"123456"_s, u"Dara"_s, u"012345678"_s, screen,
            [&done] { done = true; });
        delete screen;
        f.fakes.scheduler.advance(280ms);
        QVERIFY(!done);
        QCOMPARE(f.state.businesses().size(), 1);
        QVERIFY(!f.state.supplyBusy());
    }

    void itemRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withPhoto");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("code");
        // NaN and infinity must be refused like zero and negatives; any finite positive price,
        // however small or large, is accepted.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // With no photo and no Khmer the code is item_invalid, not item_khmer, so photo, text and
        // price are checked before the Khmer rule.
        QTest::addRow("no photo, no Khmer: the first rule wins")
            << u"Palm sugar"_s << false << 3.0 << u"item_invalid"_s;
        QTest::addRow("English only") << u"Palm sugar"_s << true << 3.0 << u"item_khmer"_s;
        QTest::addRow("one Khmer word") << khmerTitle << true << 3.0 << QString();
        QTest::addRow("blanks only") << u"   "_s << true << 3.0 << u"item_invalid"_s;
        QTest::addRow("price 0") << khmerTitle << true << 0.0 << u"item_invalid"_s;
        QTest::addRow("price -1") << khmerTitle << true << -1.0 << u"item_invalid"_s;
        QTest::addRow("price NaN") << khmerTitle << true << nan << u"item_invalid"_s;
        QTest::addRow("price infinite") << khmerTitle << true << inf << u"item_invalid"_s;
        QTest::addRow("price 0.01") << khmerTitle << true << 0.01 << QString();
        QTest::addRow("price 1e12") << khmerTitle << true << 1e12 << QString();
    }

    void itemRules()
    {
        QFETCH(QString, text);
        QFETCH(bool, withPhoto);
        QFETCH(double, price);
        QFETCH(QString, code);
        Fixture f;
        QSignalSpy changed(&f.state, &KivoState::changed);
        // Business b_1 was never opened here and a valid item is still stored, so addItem does not
        // require the business to exist.
        const std::optional<QString> result = f.state.addItem(u"b_1"_s, text, withPhoto ? photo : QByteArray(), price);
        QCOMPARE(result, code.isEmpty() ? std::nullopt : std::optional(code));
        // A refusal changes nothing and says nothing.
        QCOMPARE(f.state.shopItems().size(), code.isEmpty() ? 1 : 0);
        // A stored item announces exactly one change.
        QCOMPARE(changed.count(), code.isEmpty() ? 1 : 0);
    }

    void itemIsStoredTrimmedWithItsBytes()
    {
        Fixture f;
        // addItem returns an empty optional on success, hence the negation.
        QVERIFY(!f.state.addItem(u"b_1"_s, u"  "_s + khmerTitle + u"\t"_s, photo, 2.5));
        const ShopItem &item = f.state.shopItems().constFirst();
        // Item ids are numbered from item_1.
        QCOMPARE(item.id(), u"item_1"_s);
        QCOMPARE(item.businessId(), u"b_1"_s);
        QCOMPARE(item.title(), khmerTitle);
        QCOMPARE(item.priceUsd(), 2.5);
        QCOMPARE(item.photo(), photo);
        QVERIFY(!item.takenDown());
    }

    void takeDownsKeepIdsAndCountReports()
    {
        Fixture f;
        for (int i = 0; i < 3; ++i)
            QVERIFY(!f.state.addItem(u"b_1"_s, khmerTitle, photo, 1));
        // Three items on b_1 and one on b_2, so item_2 is the middle one of b_1.
        QVERIFY(!f.state.addItem(u"b_2"_s, khmerTitle, photo, 1));
        QSignalSpy changed(&f.state, &KivoState::changed);

        // A take-down flags the item but keeps it, photo included, files one report r_1 and
        // announces one change; itemsFor then leaves it out.
        f.state.takeDownItem(u"item_2"_s);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.state.reports().size(), 1);
        QCOMPARE(f.state.reports().constFirst().id(), u"r_1"_s);
        QVERIFY(f.state.shopItems().at(1).takenDown());
        QCOMPARE(f.state.shopItems().at(1).photo(), photo);
        QStringList live;
        for (const ShopItem &item : f.state.itemsFor(u"b_1"_s))
            live.append(item.id());
        QCOMPARE(live, (QStringList { u"item_1"_s, u"item_3"_s }));

        // Again, or an id that is not there: nothing at all.
        f.state.takeDownItem(u"item_2"_s);
        f.state.takeDownItem(u"item_99"_s);
        // Repeating the take-down or naming an unknown id neither reports nor announces.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.state.reports().size(), 1);

        QVERIFY(!f.state.addItem(u"b_1"_s, khmerTitle, photo, 1));
        // Four items exist, so the next is item_5: taken-down items keep their numbers and none is
        // reused.
        QCOMPARE(f.state.shopItems().constLast().id(), u"item_5"_s);
    }

    void complaintsAreCountedOnly()
    {
        Fixture f;
        QSignalSpy changed(&f.state, &KivoState::changed);
        // A report is filed even with an empty reason.
        f.state.fileConsumerReport(u"b_1"_s, QString());
        f.state.fileConsumerReport(u"b_1"_s, u"  rude  "_s);
        QCOMPARE(f.state.reports().size(), 2);
        QCOMPARE(f.state.reports().at(1).id(), u"r_2"_s);
        // Reasons are not kept: the second report came with "  rude  ", yet its reason is empty.
        QVERIFY(f.state.reports().at(1).reason().isEmpty());
        // A blank business id is dropped with no report and no change.
        f.state.fileConsumerReport(u"  "_s, u"no business"_s);
        QCOMPARE(f.state.reports().size(), 2);
        QCOMPARE(changed.count(), 2);
    }

    // priceOf reads a whole plain decimal, signed or not and with blanks around; trailing words, a
    // decimal comma, Khmer digits, "nan" and "Infinity" all read as 0. An overflowing 1e309 reads
    // as infinity and -1 is kept, both left for the item rules to refuse.
    void priceFieldReadsLikeANumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("price");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addRow("letters") << u"abc"_s << 0.0;
        QTest::addRow("a number with letters after") << u"3 dollars"_s << 0.0;
        QTest::addRow("zero") << u"0"_s << 0.0;
        QTest::addRow("negative") << u"-1"_s << -1.0;
        QTest::addRow("too large") << u"1e309"_s << inf;
        QTest::addRow("nan") << u"nan"_s << 0.0;
        QTest::addRow("infinity spelt out") << u"Infinity"_s << 0.0;
        QTest::addRow("a cent") << u"0.01"_s << 0.01;
        QTest::addRow("blanks around") << u" 3 "_s << 3.0;
        QTest::addRow("plus sign") << u"+2.5"_s << 2.5;
        QTest::addRow("leading point") << u".5"_s << 0.5;
        QTest::addRow("trailing point") << u"5."_s << 5.0;
        QTest::addRow("exponent") << u"1.5E2"_s << 150.0;
        QTest::addRow("decimal comma") << u"1,5"_s << 0.0;
        QTest::addRow("Khmer digits") << u"៣"_s << 0.0;
        QTest::addRow("empty") << QString() << 0.0;
    }

    void priceFieldReadsLikeANumber()
    {
        QFETCH(QString, typed);
        QFETCH(double, price);
        QCOMPARE(AddItemForm::priceOf(typed), price);
    }
};

// No window is needed for these tests.
QTEST_GUILESS_MAIN(TestSellers)
#include "tst_sellers.moc"
