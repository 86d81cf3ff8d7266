// The home desk's hot paths: the filter over the catalogue on each keystroke and state change, the desk's model
// rebuilt after a state change, and the whole screen (model and QML bindings) settled after one.

#include "core/state.h"
#include "fakeplatform.h"
#include "food/deskcontroller.h"
#include "food/deskfilter.h"
#include "screenharness.h"


#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {
QString queryFor(int kind)
{
    switch (kind) {
    case 0:
        return QString();
    case 1:
        return u"amok"_s;
    case 2:
        return u"  Pepper Beef "_s;
    case 3:
        return u"អាម៉ុក"_s;
    default:
        return QString(10000, QChar(0x1780));
    }
}

void filterOverTheCatalogue(benchmark::State &run)
{
    FakePlatform fakes;
    KivoState state(fakes.platform());
    state.setRadius(101);
    const QString query = queryFor(int(run.range(0)));
    for (auto _ : run)
        benchmark::DoNotOptimize(deskKitchens(Catalog::kitchens(), state, query));
}
BENCHMARK(filterOverTheCatalogue)->ArgName("query")->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void deskModelAfterAStateChange(benchmark::State &run)
{
    FakePlatform fakes;
    KivoState state(fakes.platform());
    DeskController desk;
    desk.setState(&state);
    fakes.scheduler.advance(Catalog::loadDelay);
    bool wide = false;
    for (auto _ : run) {
        wide = !wide;
        state.setRadius(wide ? 101 : 10);
        benchmark::DoNotOptimize(desk.kitchens().size());
    }
}
BENCHMARK(deskModelAfterAStateChange)->Unit(benchmark::kMicrosecond);

// The radius swings between 10 km and the argument: 101 brings two kitchens in and out, 20 keeps the list as it
// was (the bindings alone).
void deskScreenAfterAStateChange(benchmark::State &run)
{
    ScreenHarness screen;
    screen.push(u"food/HomeScreen.qml"_s);
    screen.fakes().scheduler.advance(Catalog::loadDelay);
    screen.settle();
    const double far = double(run.range(0));
    bool wide = false;
    for (auto _ : run) {
        wide = !wide;
        screen.state().setRadius(wide ? far : 10);
        screen.settle();
    }
}
BENCHMARK(deskScreenAfterAStateChange)->Arg(101)->Arg(20)->Unit(benchmark::kMillisecond);
} // namespace
