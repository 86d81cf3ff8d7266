// Showing a shop page with 50 photo items: the time to the first frame that holds the page, the time until every
// photo has been decoded and shown, the longest the UI thread was held up while they were, and the memory the page
// and its photos take beyond the photos' bytes, which the state holds anyway. A second visit shows what the
// toolkit's cache saves. Run under xvfb-run (or on a desktop) so that frames are really drawn.

#include "core/state.h"
#include "samplephotos.h"
#include "screenharness.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMutex>
#include <QQmlComponent>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {
constexpr int itemCount = 50;

/// Resident and peak memory of this process in KiB (Linux; 0 elsewhere).
std::pair<long, long> memoryKiB()
{
    long rss = 0;
    long peak = 0;
#ifdef Q_OS_LINUX
    QFile status(u"/proc/self/status"_s);
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').constFirst().toLong();
            else if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').constFirst().toLong();
        }
    }
#endif
    return { rss, peak };
}

// Delegates are in the tree of items, not always in the tree of objects.
void photoImages(QQuickItem *item, QList<QQuickItem *> &found)
{
    if (item->objectName() == u"item_photo_image")
        found.append(item);
    for (QQuickItem *child : item->childItems())
        photoImages(child, found);
}

/// The photos on the page: how many, and how many are shown (a photo or the tile in its place).
std::pair<int, int> photoCounts(QQuickWindow *window)
{
    QList<QQuickItem *> images;
    photoImages(window->contentItem(), images);
    int shown = 0;
    for (QQuickItem *image : images)
        shown += image->property("status").toInt() == 1; // Image.Ready
    return { int(images.size()), shown };
}

/// A photo with the grain of a camera's, so that it weighs what one does (about 2 MiB at 3000 × 2000).
QByteArray cameraPhoto(int hue)
{
    QImage image = QImage::fromData(samplePhoto(QColor::fromHsv(hue, 160, 180), QSize(3000, 2000)));
    image = image.convertToFormat(QImage::Format_RGB32);
    QRandomGenerator random(hue + 1);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(48u)) - 24;
            const QRgb pixel = line[x];
            line[x] = qRgb(std::clamp(qRed(pixel) + grain, 0, 255), std::clamp(qGreen(pixel) + grain, 0, 255),
                std::clamp(qBlue(pixel) + grain, 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

struct Visit
{
    double createdMs = 0;
    double firstFrameMs = 0;
    double photosShownMs = 0;
    double longestStallMs = 0;
    int photosShown = 0;
};

/// Pushes the shop page of @p businessId and watches it until every photo is shown (or has failed).
Visit visit(ScreenHarness &screen, const QString &businessId)
{
    QQmlComponent component(&screen.engine(), QUrl(u"qrc:/qt/qml/Orvo/sellers/ShopScreen.qml"_s));
    QQmlComponent navigator(&screen.engine());
    navigator.setData("import Orvo\nimport QtQml\nQtObject { function push(c, p) { Nav.push(c, p) } }", QUrl());
    std::unique_ptr<QObject> caller(navigator.create());

    // Frames are synchronised and swapped on the render thread (or on this one, by the basic render loop): note
    // when, so that the first frame is the first one synchronised after the page was made.
    QElapsedTimer clock;
    QMutex noted;
    QList<qint64> syncs;
    QList<qint64> swaps;
    QObject watch;
    QObject::connect(
        screen.window(), &QQuickWindow::beforeSynchronizing, &watch,
        [&] {
            const QMutexLocker lock(&noted);
            syncs.append(clock.nsecsElapsed());
        },
        Qt::DirectConnection);
    QObject::connect(
        screen.window(), &QQuickWindow::frameSwapped, &watch,
        [&] {
            const QMutexLocker lock(&noted);
            swaps.append(clock.nsecsElapsed());
        },
        Qt::DirectConnection);

    Visit seen;
    // A tick every millisecond once the page is up: the longest gap between ticks is the longest the UI thread
    // could not respond while the photos came.
    qint64 lastTick = -1;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (lastTick >= 0)
            seen.longestStallMs = std::max(seen.longestStallMs, (now - lastTick) / 1e6);
        lastTick = now;
    });

    const QVariantMap properties { { u"businessId"_s, businessId } };
    clock.start();
    QMetaObject::invokeMethod(
        caller.get(), "push", Q_ARG(QVariant, QVariant::fromValue(&component)), Q_ARG(QVariant, properties));
    const qint64 created = clock.nsecsElapsed();
    seen.createdMs = created / 1e6;
    const auto firstFrame = [&]() -> qint64 {
        const QMutexLocker lock(&noted);
        const auto sync = std::find_if(syncs.cbegin(), syncs.cend(), [created](qint64 t) { return t >= created; });
        if (sync == syncs.cend())
            return -1;
        const auto swap = std::find_if(swaps.cbegin(), swaps.cend(), [sync](qint64 t) { return t >= *sync; });
        return swap == swaps.cend() ? -1 : *swap;
    };
    if (!QTest::qWaitFor([&] { return firstFrame() >= 0; }, 30000))
        std::fprintf(stderr, "no frame was drawn within 30 s\n");
    seen.firstFrameMs = firstFrame() / 1e6;
    ticker.start();
    const bool allShown = QTest::qWaitFor(
        [&] {
            const auto [images, shown] = photoCounts(screen.window());
            return images >= itemCount && shown == images;
        },
        60000);
    if (!allShown)
        std::fprintf(stderr, "not every photo was shown within 60 s\n");
    seen.photosShownMs = clock.nsecsElapsed() / 1e6;
    ticker.stop();
    seen.photosShown = photoCounts(screen.window()).second;
    return seen;
}
void printVisit(const char *name, const Visit &seen)
{
    std::printf("%-30s page made %6.1f ms, first frame %6.1f ms, photos shown %7.1f ms (%d), longest UI "
                "stall after the first frame %5.1f ms\n",
        name, seen.createdMs, seen.firstFrameMs, seen.photosShownMs, seen.photosShown, seen.longestStallMs);
}

void leave(ScreenHarness &screen)
{
    QMetaObject::invokeMethod(screen.find(u"back_button"_s), "clicked");
    screen.waitForStack();
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    ScreenHarness screen(1024, 900);
    if (!screen.loaded())
        return 1;
    KivoState &state = screen.state();
    for (int b = 0; b < 2; ++b) {
        state.openBusiness(u"grocery"_s, u"Phsar Thmei Grocer"_s, QString(), u"123456"_s, u"Dara"_s, u"012345678"_s);
        screen.fakes().scheduler.advance(280ms);
    }
    qint64 photoBytes = 0;
    for (int i = 0; i < itemCount; ++i) {
        // Phone-camera sized photos, each one different.
        const QByteArray photo = cameraPhoto(i * 7 % 360);
        photoBytes += photo.size();
        state.addItem(u"b_1"_s, u"ទំនិញ Item "_s + QString::number(i + 1), photo, 1 + i * 0.25);
        // The same page with bytes that are no picture: what the page costs without any decoding.
        state.addItem(u"b_2"_s, u"ទំនិញ Item "_s + QString::number(i + 1), "no picture", 1 + i * 0.25);
    }
    screen.settle();
    std::printf(
        "photos held by the state: %d JPEGs of 3000 x 2000, %.1f MiB in all\n", itemCount, photoBytes / 1048576.0);

    printVisit("no pictures (tiles; first page)", visit(screen, u"b_2"_s));
    leave(screen);
    const auto [rssBefore, peakBefore] = memoryKiB();
    printVisit("photos, first visit", visit(screen, u"b_1"_s));
    const auto [rssAfter, peakAfter] = memoryKiB();
    leave(screen);
    printVisit("photos, second visit", visit(screen, u"b_1"_s));
    std::printf("memory of the first visit with photos: resident %+ld KiB, peak %+ld KiB\n", rssAfter - rssBefore,
        peakAfter - peakBefore);
    return 0;
}
