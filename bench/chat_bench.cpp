// The chat screen over a thread of 1,000 messages: one message sent until the window has drawn it, and one page of
// scrolling, in time and in bubbles made. A thread view that reuses its bubbles makes none once it has a screenful.

#include "core/state.h"
#include "screenharness.h"
#include "staterecords.h"

#include <QSet>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int threadLength = 1000;

/// The chat of one of the user's businesses, open on a thread of 1,000 messages of one and two lines.
struct LongChat
{
    LongChat()
        : screen(480, 720)
    {
        StateRecords records(screen.state());
        records.businesses().append(BusinessListing(u"b_1"_s, u"pharmacy"_s, u"Sokha Pharmacy"_s, u"phnom_penh"_s, 8,
            21, u"Sokha"_s, u"012345678"_s, 11.5564, 104.9282));
        const QDateTime at(QDate(2026, 3, 9), QTime(9, 0));
        for (int n = 1; n <= threadLength; ++n) {
            const QString text
                = n % 3 == 0 ? u"តើហាងបើកដល់ម៉ោងប៉ុន្មាន? Message %1 wraps onto a second line here."_s : u"Message %1"_s;
            records.messages().append(ChatMessage(u"b_1"_s, text.arg(n), n % 2 == 0, at.addSecs(n)));
        }
        records.notify();
        screen.push(u"sellers/ChatScreen.qml"_s, { { u"threadKey"_s, u"b_1"_s }, { u"title"_s, u"Sokha"_s } });
        thread = screen.find(u"chat_thread"_s);
        if (!thread || thread->property("count").toInt() != threadLength)
            qFatal("The chat does not show the thread");
        draw();
        countBubbles();
    }

    void draw()
    {
        screen.grab();
        // The thread follows its end once it has laid out the new row.
        screen.grab();
    }

    /// Bubbles made since the last call.
    int countBubbles()
    {
        int made = 0;
        for (QQuickItem *row : thread->property("contentItem").value<QQuickItem *>()->childItems()) {
            if (!seen.contains(row)) {
                seen.insert(row);
                ++made;
            }
        }
        return made;
    }

    ScreenHarness screen;
    QQuickItem *thread = nullptr;
    QSet<QQuickItem *> seen;
};

void sendInALongThread(benchmark::State &run)
{
    LongChat chat;
    KivoState &state = chat.screen.state();
    int made = 0;
    for (auto _ : run) {
        state.sendMessage(false, u"b_1"_s, u"Do you deliver to Toul Tom Poung?"_s);
        chat.draw();
        run.PauseTiming();
        made += chat.countBubbles();
        // Back to 1,000 messages for the next send.
        StateRecords records(state);
        records.messages().removeLast();
        records.notify();
        chat.draw();
        made += chat.countBubbles();
        run.ResumeTiming();
    }
    run.counters["bubbles_made"] = benchmark::Counter(double(made) / double(run.iterations()));
    run.counters["bubbles_alive"] = double(chat.seen.size());
}
BENCHMARK(sendInALongThread)->Unit(benchmark::kMillisecond);

void scrollALongThreadByAPage(benchmark::State &run)
{
    LongChat chat;
    QMetaObject::invokeMethod(chat.thread, "positionViewAtBeginning");
    chat.draw();
    chat.countBubbles();
    int made = 0;
    for (auto _ : run) {
        if (chat.thread->property("atYEnd").toBool())
            QMetaObject::invokeMethod(chat.thread, "positionViewAtBeginning");
        else
            chat.thread->setProperty(
                "contentY", chat.thread->property("contentY").toDouble() + chat.thread->height() - 48);
        chat.draw();
        made += chat.countBubbles();
    }
    run.counters["bubbles_made"] = benchmark::Counter(double(made) / double(run.iterations()));
    run.counters["bubbles_alive"] = double(chat.seen.size());
}
BENCHMARK(scrollALongThreadByAPage)->Unit(benchmark::kMillisecond);
} // namespace
