// The pay screen's work for one build: the payload of an order and its QR matrix, then painting the code.
// The payload and the painting run on the UI thread and must stay a small share of a 16 ms frame; the matrix
// (the library tries all eight masks) is drawn on a worker.

#include "core/state.h"
#include "fakeplatform.h"
#include "payments/paycontroller.h"
#include "payments/qrcodeitem.h"
#include "payments/qrfactory.h"
#include "platform/qtclock.h"

#include <QColor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {
PayPayload payload(const QString &railId)
{
    static QtClock clock;
    return QrFactory::build(clock, u"Phnom Penh"_s, u"no chilli, extra lime ឆ្ងាញ់"_s, u"KVO03141230"_s,
        MarketConfig::railById(railId), u"Morning Nom Banh Chok"_s, 6.72);
}

// The two halves of a build on their own: the text (UI thread), then its matrix (worker).
void payloadOnly(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(payload(u"aba"_s).text().size());
}

void matrixOnly(benchmark::State &state)
{
    const QString text = payload(u"aba"_s).text();
    for (auto _ : state)
        benchmark::DoNotOptimize(QrMatrix::encode(text).size());
}

// Returns once the controller's build has landed (at once if it already has).
void waitForTheBuild(PayController &pay)
{
    if (pay.phase() != PayController::QrPhase::loading)
        return;
    QEventLoop loop;
    QObject::connect(&pay, &PayController::viewChanged, &loop, [&] {
        if (pay.phase() != PayController::QrPhase::loading)
            loop.quit();
    });
    loop.exec();
}

// One build as the pay screen runs it, from the end of the wait until the code is there to show. CPU time is
// the calling thread's alone, so it is the UI thread's share; real time also counts any work done elsewhere.
void buildOnThePayScreen(benchmark::State &run, const QString &railId)
{
    FakePlatform fakes;
    KivoState state(fakes.platform());
    const Kitchen &nbc = *Catalog::kitchenById(u"nom_banh_chok"_s);
    state.addDish(nbc.dishes().at(0), nbc);
    state.addDish(nbc.dishes().at(2), nbc);
    state.setNote(u"no chilli, extra lime ឆ្ងាញ់"_s);
    state.setRail(railId);
    PayController pay;
    pay.setState(&state);
    pay.start();
    fakes.scheduler.advance(PayController::buildWait);
    waitForTheBuild(pay);
    for (auto _ : run) {
        pay.retry();
        fakes.scheduler.advance(PayController::buildWait);
        waitForTheBuild(pay);
    }
    if (pay.phase() != PayController::QrPhase::ready || pay.matrix().isEmpty())
        run.SkipWithError("the build did not show a code");
}

void paint(benchmark::State &state, qreal ratio)
{
    const QrMatrix matrix = QrMatrix::encode(payload(u"aba"_s).text());
    const int pixels = qRound(QrCodeItem::side * ratio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QrCodeItem::paintCode(painter, QRectF(0, 0, QrCodeItem::side, QrCodeItem::side), matrix, Qt::black);
        painter.end();
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK_CAPTURE(buildOnThePayScreen, khqr, u"aba"_s)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(buildOnThePayScreen, checkout_link, u"visa"_s)->Unit(benchmark::kMicrosecond);
BENCHMARK(payloadOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(matrixOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(paint, at_1x, 1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(paint, at_2x, 2.0)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // Painting needs the GUI's font and raster setup; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
