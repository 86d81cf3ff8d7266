/*
 * Renders payloads with QrCodeItem::render and checks the image itself. At three pixel ratios and
 * in both colours, a decoder must read back exactly the payload's bytes, and the border, the quiet
 * zone and the module geometry must fall on the expected device pixels. Two helpers build a KHQR
 * payload and a card checkout link from fixed inputs, so every row draws the same codes.
 */
#include "fakeclock.h"
#include "payments/qrcodeitem.h"
#include "payments/qrfactory.h"
#include "qrdecode.h"

#include <QTest>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {
// The card rows are drawn in this colour, and pixels are compared against it exactly.
const QColor cardColour(u"#635BFF"_s);

QString khqrText()
{
    const FakeClock clock;
    return QrFactory::build(clock, u"Phnom Penh"_s, u"no chilli, ឆ្ងាញ់"_s, u"KVO03071905"_s,
        MarketConfig::railById(u"aba"_s), u"Morning Nom Banh Chok"_s, 6.72)
        .text();
}

// A visa rail with an empty note; with no publishable key in the build, this gives the cs_test
// link form that tst_qrfactory expects.
QString checkoutLink()
{
    const FakeClock clock;
    return QrFactory::build(clock, u"Phnom Penh"_s, QString(), u"KVO03071905"_s, MarketConfig::railById(u"visa"_s),
        u"Morning Nom Banh Chok"_s, 6.72)
        .text();
}
} // namespace

// The painted code is what a bank app sees: it must scan back to the payload, at the size and colours shown.
class TestQrPaint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scansBack_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<qreal>("ratio");
        // Each payload is drawn at ratios of 1, 1.5 and 2.
        for (const qreal ratio : { 1.0, 1.5, 2.0 }) {
            QTest::addRow("KHQR at %g", ratio) << khqrText() << QColor(Qt::black) << ratio;
            QTest::addRow("checkout link at %g", ratio) << checkoutLink() << cardColour << ratio;
        }
    }

    void scansBack()
    {
        QFETCH(QString, payload);
        QFETCH(QColor, colour);
        QFETCH(qreal, ratio);
        const QImage image = QrCodeItem::render(QrMatrix::encode(payload), colour, ratio);
        // The image width is the logical side scaled by the ratio and rounded.
        QCOMPARE(image.width(), qRound(QrCodeItem::side * ratio));
        // The decoded bytes must equal the payload's UTF-8, so any non-ASCII text must round-trip.
        QCOMPARE(decodeQr(image), payload.toUtf8());
    }

    void drawsTheFrameTheQuietZoneAndSeamlessModules_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<qreal>("ratio");
        QTest::addRow("black") << QColor(Qt::black) << 1.0;
        QTest::addRow("card colour") << cardColour << 1.0;
        QTest::addRow("black, double density") << QColor(Qt::black) << 2.0;
        QTest::addRow("black, fractional density") << QColor(Qt::black) << 1.25;
    }

    void drawsTheFrameTheQuietZoneAndSeamlessModules()
    {
        QFETCH(QColor, colour);
        QFETCH(qreal, ratio);
        const QrMatrix matrix = QrMatrix::encode(khqrText());
        const QImage image = QrCodeItem::render(matrix, colour, ratio);
        // Logical coordinates are scaled by the ratio and truncated. At 1.25, for example,
        // pixel(0.5, y) reads column int(0.625) = 0.
        const auto pixel = [&](qreal x, qreal y) { return image.pixelColor(int(x * ratio), int(y * ratio)); };
        const int side = QrCodeItem::side;
        const qreal middle = side / 2.0;

        // A 2-pixel border with rounded corners: the very corner stays clear, the edges are the colour.
        QCOMPARE(pixel(0, 0).alpha(), 0);
        // A half pixel inside the edge lies within the 2-pixel border at every ratio tested.
        QCOMPARE(pixel(0.5, middle), colour);
        QCOMPARE(pixel(middle, side - 0.5), colour);

        // 22 pixels of white between the border and the modules, all round.
        for (qreal along = 18; along < side - 18; along += 1) {
            // The across loop samples pixel centres from 2.5 to 23.5, which covers the quiet zone.
            // The along loop keeps 18 pixels from each corner. The four checks cover the left,
            // right, top and bottom sides.
            for (qreal across = 2.5; across < 2 + 22; across += 1) {
                QCOMPARE(pixel(across, along), QColor(Qt::white));
                QCOMPARE(pixel(side - across, along), QColor(Qt::white));
                QCOMPARE(pixel(along, across), QColor(Qt::white));
                QCOMPARE(pixel(along, side - across), QColor(Qt::white));
            }
        }

        // The top-left finder pattern's first row is seven dark modules drawn as one unbroken bar.
        const qreal module = (side - 2 * (QrCodeItem::border + QrCodeItem::quietZone)) / qreal(matrix.size());
        // The first module starts after the border and the quiet zone, and the module size can be
        // fractional.
        const qreal origin = QrCodeItem::border + QrCodeItem::quietZone;
        // Ceiling and floor keep the samples on pixels inside the bar; last stops two further
        // pixels short of the bar's far edge.
        const int first = int(std::ceil(origin * ratio));
        const int last = int(std::floor((origin + 7 * module) * ratio)) - 2;
        // The row is taken through the middle of the first module row.
        const int row = int((origin + module / 2) * ratio);
        for (int x = first; x <= last; ++x)
            QCOMPARE(image.pixelColor(x, row), colour);
        // Its inner 3 × 3 block is solid too.
        const int top = int(std::ceil((origin + 2 * module) * ratio));
        const int bottom = int(std::floor((origin + 5 * module) * ratio)) - 1;
        for (int y = top; y <= bottom; ++y) {
            for (int x = top; x <= bottom; ++x)
                QCOMPARE(image.pixelColor(x, y), colour);
        }
    }
};

QTEST_MAIN(TestQrPaint)
#include "tst_qrpaint.moc"
