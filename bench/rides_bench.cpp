// One driver-price proposal on the booking screen: what the state's change costs the open screen (the cards it
// concerns re-read, the rest stays) with the home desk under it, counted in CPU time and in cards made.

#include "core/state.h"
#include "screenharness.h"

#include <QQuickItem>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {
void countCards(QQuickItem *item, qsizetype &count)
{
    if (item->objectName().startsWith(u"order_"_s))
        ++count;
    for (QQuickItem *child : item->childItems())
        countCards(child, count);
}

qsizetype cardsIn(const ScreenHarness &screen)
{
    qsizetype count = 0;
    countCards(screen.window()->contentItem(), count);
    return count;
}

/// The app as a rider sees it: the desk loaded, the booking screen of @p kind on top.
struct BookingWindow
{
    explicit BookingWindow(const QString &kind, int listed)
    {
        for (int n = 0; n < listed; ++n) {
            screen.state().listVehicle(n % 2 ? u"car"_s : u"tuk tuk"_s, QString(), true, n % 3 == 0);
            screen.fakes().scheduler.advance(280ms);
        }
        screen.push(u"food/HomeScreen.qml"_s);
        screen.fakes().scheduler.advance(Catalog::loadDelay);
        screen.push(u"rides/BookScreen.qml"_s, { { u"kind"_s, kind } });
        screen.settle();
        cards = cardsIn(screen);
        if (cards == 0)
            qFatal("The booking screen shows no offer");
    }

    void report(benchmark::State &run) const
    {
        const qsizetype now = cardsIn(screen);
        run.counters["cards"] = double(cards);
        run.counters["cards_made"] = benchmark::Counter(double(now - cards) / double(run.iterations()));
    }

    ScreenHarness screen;
    qsizetype cards = 0;
};

// Each iteration proposes on the next of two cards: the pending price moves, so two cards change what they show.
void proposal(benchmark::State &run, QString kind, QString first, QString second, int listed)
{
    BookingWindow window(kind, listed);
    KivoState &state = window.screen.state();
    bool onFirst = false;
    for (auto _ : run) {
        onFirst = !onFirst;
        state.proposeFare(onFirst ? first : second, 2.5, 3);
        window.screen.settle();
    }
    // The card proposed on last shows its allow button, the other none: the changes were drawn.
    QQuickItem *shownAllow = window.screen.find(u"allow_"_s + (onFirst ? first : second));
    QQuickItem *hiddenAllow = window.screen.find(u"allow_"_s + (onFirst ? second : first));
    if (!shownAllow || !shownAllow->isVisible() || !hiddenAllow || hiddenAllow->isVisible())
        run.SkipWithError("the cards do not show the pending price");
    window.report(run);
}
BENCHMARK_CAPTURE(proposal, ride, u"ride"_s, u"ride:motorcycle"_s, u"ride:car"_s, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(proposal, rent_with_20_listed, u"rent"_s, u"rent:car"_s, u"rent:listed:v_7"_s, 20)
    ->Unit(benchmark::kMillisecond);

// A proposal on one card, then the rider allows it: one card, two changes.
void proposeThenAllow(benchmark::State &run)
{
    BookingWindow window(u"ride"_s, 0);
    KivoState &state = window.screen.state();
    for (auto _ : run) {
        state.proposeFare(u"ride:tuktuk"_s, 1.8, 2.1);
        window.screen.settle();
        state.allowFare();
        window.screen.settle();
    }
    window.report(run);
}
BENCHMARK(proposeThenAllow)->Unit(benchmark::kMillisecond);
} // namespace
