#include "platform/photofile.h"
#include "sellers/itemphotoprovider.h"
#include "sellers/photodecode.h"
#include "sellers/photostore.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
/// A picture whose left half is red and right half blue, in @p format.
QByteArray twoHalves(QSize size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter(&image).fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return bytes;
}

bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}
} // namespace

class TestItemPhotos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesAtTheShownSizeCroppedAndRounded_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("jpeg") << twoHalves(QSize(4000, 3000), "JPEG");
        QTest::addRow("png") << twoHalves(QSize(1200, 900), "PNG");
        QTest::addRow("webp") << twoHalves(QSize(1200, 900), "WEBP");
    }

    void decodesAtTheShownSizeCroppedAndRounded()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!bytes.isEmpty());
        const QImage photo = decodePhoto(bytes, QSize(72, 72), 8.0 / 72);
        QCOMPARE(photo.size(), QSize(72, 72));
        // Cropped around the centre: both halves still show, side by side, nothing squeezed off.
        QVERIFY(near(photo.pixelColor(18, 36), Qt::red));
        QVERIFY(near(photo.pixelColor(54, 36), Qt::blue));
        // Rounded: the very corner is clear, the edge's middle is not.
        QCOMPARE(photo.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(photo.pixelColor(71, 71).alpha(), 0);
        QCOMPARE(photo.pixelColor(36, 0).alpha(), 255);

        // A wide box crops the top and bottom of a 4:3 picture instead.
        const QImage wide = decodePhoto(bytes, QSize(400, 100), 0);
        QCOMPARE(wide.size(), QSize(400, 100));
        QVERIFY(near(wide.pixelColor(10, 50), Qt::red));
        QVERIFY(near(wide.pixelColor(390, 50), Qt::blue));
        QCOMPARE(wide.pixelColor(0, 0).alpha(), 255);
    }

    void withoutASizeStaysSmall()
    {
        const QImage photo = decodePhoto(twoHalves(QSize(4000, 3000), "JPEG"), QSize(), 0);
        QCOMPARE(photo.size(), QSize(1024, 768));
    }

    void whatIsNoImageDecodesToNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("no bytes") << QByteArray();
        QTest::addRow("a text file called .png") << QByteArray("Just some notes, not a picture.\n");
        QTest::addRow("a PNG header only") << QByteArray("\x89PNG\r\n\x1a\n", 8);
    }

    void whatIsNoImageDecodesToNothing()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(decodePhoto(bytes, QSize(72, 72), 0.1).isNull());
    }

    // libjpeg fills in what is missing; either way the result is a picture of the size shown, never a crash.
    void truncatedJpegStillGivesAPictureOrNothing()
    {
        const QByteArray whole = twoHalves(QSize(2000, 1500), "JPEG");
        const QImage photo = decodePhoto(whole.left(whole.size() / 3), QSize(72, 72), 0);
        QVERIFY(photo.isNull() || photo.size() == QSize(72, 72));
    }

    // Whole, either picture is larger than the toolkit lets a decoder allocate (128 MiB), so a decode that did not
    // scale while reading would fail. Colour PNGs are read row by row at the size shown; the toolkit reads a grey
    // or palette PNG whole first, so such a picture is refused and shows as unreadable, within bounded memory.
    void hugePngStaysWithinBoundedMemory_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<bool>("shown");
        QTest::addRow("colour, 6000 × 6000") << QSize(6000, 6000) << QImage::Format_RGB32 << true;
        QTest::addRow("grey, 12000 × 12000") << QSize(12000, 12000) << QImage::Format_Grayscale8 << false;
    }

    void hugePngStaysWithinBoundedMemory()
    {
        QFETCH(QSize, size);
        QFETCH(QImage::Format, format);
        QFETCH(bool, shown);
        QByteArray bytes;
        {
            QImage huge(size, format);
            huge.fill(QColor(200, 200, 200));
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(QImageWriter(&buffer, "png").write(huge));
        }
        const QImage photo = decodePhoto(bytes, QSize(72, 72), 0);
        QCOMPARE(photo.isNull(), !shown);
        if (shown) {
            QCOMPARE(photo.size(), QSize(72, 72));
            QVERIFY(near(photo.pixelColor(36, 36), QColor(200, 200, 200)));
        }
    }

    // Every request ends with a picture of the size asked for: the photo, or the neutral tile in its place.
    void providerAnswersWithThePhotoOrTheTile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("photo");
        QTest::addRow("a photo") << twoHalves(QSize(800, 600), "JPEG") << true;
        QTest::addRow("no picture") << QByteArray("notes.txt renamed") << false;
        QTest::addRow("a key the store does not hold") << QByteArray() << false;
    }

    void providerAnswersWithThePhotoOrTheTile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, photo);
        ItemPhotoProvider provider;
        const QString key = bytes.isEmpty() ? u"p404"_s : provider.store().keyFor(bytes);
        std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(key + u"/0.25"_s, QSize(40, 40)));
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        // Heard on the thread that asked, once it returns to its event loop: the image reader deletes the response
        // when it hears this, and it connects only after the request returns.
        QThread *heardOn = nullptr;
        connect(response.get(), &QQuickImageResponse::finished, this, [&heardOn] { heardOn = QThread::currentThread(); },
            Qt::DirectConnection);
        QVERIFY(finished.wait(10000));
        QCOMPARE(heardOn, QThread::currentThread());
        QVERIFY(response->errorString().isEmpty());
        std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
        const QImage image = factory->image();
        QCOMPARE(image.size(), QSize(40, 40));
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(near(image.pixelColor(10, 20), Qt::red), photo);
    }

    void storeNamesEachPhotoWhileItIsHeld()
    {
        PhotoStore store;
        QByteArray first("first photo");
        QByteArray second("second photo");
        const QString firstKey = store.keyFor(first);
        QCOMPARE(store.keyFor(QByteArray(first)), firstKey);
        const QString secondKey = store.keyFor(second);
        QVERIFY(secondKey != firstKey);
        QCOMPARE(store.bytesFor(firstKey), std::optional(first));
        QVERIFY(!store.bytesFor(u"p999"_s));
        QVERIFY(store.keyFor(QByteArray()).isEmpty());

        // Once nobody else holds a photo it goes, and its key is never handed out again.
        first = QByteArray();
        store.dropUnused();
        QCOMPARE(store.size(), 1);
        QVERIFY(!store.bytesFor(firstKey));
        const QString again = store.keyFor(QByteArray("first photo"));
        QVERIFY(again != firstKey && again != secondKey);
    }

    void photoFilesAreReadWithinTheLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<PhotoPicker::Outcome>("outcome");
        QTest::addRow("empty") << qint64(0) << PhotoPicker::Outcome::picked;
        QTest::addRow("at the limit") << PhotoPicker::maxBytes << PhotoPicker::Outcome::picked;
        QTest::addRow("one byte over") << PhotoPicker::maxBytes + 1 << PhotoPicker::Outcome::tooLarge;
        QTest::addRow("4 GiB") << (qint64(4) << 30) << PhotoPicker::Outcome::tooLarge;
    }

    void photoFilesAreReadWithinTheLimit()
    {
        QFETCH(qint64, size);
        QFETCH(PhotoPicker::Outcome, outcome);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(u"photo.jpg"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Sparse: no disk space is taken for the large ones.
        QVERIFY(file.resize(size));
        file.close();
        const PhotoPicker::Pick pick = readPhotoFile(file.fileName());
        QCOMPARE(pick.outcome, outcome);
        QCOMPARE(pick.bytes.size(), outcome == PhotoPicker::Outcome::picked ? size : 0);
    }

    void whatIsNoPlainFileIsUnreadable()
    {
        QTemporaryDir dir;
        QCOMPARE(readPhotoFile(dir.filePath(u"gone.png"_s)).outcome, PhotoPicker::Outcome::unreadable);
        QCOMPARE(readPhotoFile(dir.path()).outcome, PhotoPicker::Outcome::unreadable);
        QCOMPARE(readPhotoFile(QString()).outcome, PhotoPicker::Outcome::unreadable);
    }
};

QTEST_MAIN(TestItemPhotos)
#include "tst_itemphotos.moc"
