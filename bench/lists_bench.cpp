// The state's lists on screen: what one note keystroke and one radius change cost a window that shows 50
// businesses (the desk's cards) and 50 listed vehicles (all of them, and those the radius covers), counted in
// delegates made and in CPU time. A list bound as a plain list property, the way the desk bound its businesses
// before, runs beside them for comparison.

#include "core/recordlists.h"
#include "core/state.h"
#include "screenharness.h"
#include "staterecords.h"

#include <QMetaMethod>
#include <QQmlComponent>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr double centreLat = 11.5564;
constexpr double centreLng = 104.9282;
constexpr int recordCount = 50;

/// Counts the delegates the repeaters it watches make.
class DelegateCounter : public QObject
{
    Q_OBJECT

public:
    void watch(QObject *repeater)
    {
        const QMetaObject *meta = repeater->metaObject();
        connect(repeater, meta->method(meta->indexOfSignal("itemAdded(int,QQuickItem*)")), this,
            metaObject()->method(metaObject()->indexOfSlot("count()")));
    }
    int made = 0;

public Q_SLOTS:
    void count() { ++made; }
};

/// The state's businesses as a list property that changes with every change of the state.
class PlainListProperty : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<BusinessListing> businesses READ businesses NOTIFY changed)

public:
    explicit PlainListProperty(KivoState &state)
        : m_state(state)
    {
        connect(&state, &KivoState::changed, this, &PlainListProperty::changed);
    }
    QList<BusinessListing> businesses() const { return m_state.businesses(); }

Q_SIGNALS:
    void changed();

private:
    KivoState &m_state;
};

const char *viewsQml = R"(
import QtQuick
import Orvo
Column {
    property var plain
    Repeater {
        objectName: "vehicles_all"
        model: VehicleListModel {}
        delegate: Text { required property listedVehicle vehicle; text: vehicle.kind }
    }
    Repeater {
        objectName: "vehicles_covered"
        model: VehicleListModel { coveredOnly: true }
        delegate: Text { required property listedVehicle vehicle; text: vehicle.kind }
    }
    Repeater {
        objectName: "businesses_plain"
        model: plain ? plain.businesses : []
        delegate: Text { required property var modelData; text: modelData.name }
    }
}
)";

/// The window with the desk and the vehicle views over a state of 50 businesses and 50 vehicles. Vehicles lie
/// within 5 km of the centre; with @p farHalf every other one is 50 km out.
struct ListsWindow
{
    ListsWindow(bool withPlainList, bool farHalf)
        : plain(screen.state())
    {
        StateRecords records(screen.state());
        for (int n = 1; n <= recordCount; ++n) {
            records.businesses().append(
                BusinessListing(u"b_"_s + QString::number(n), u"shop"_s, u"Business "_s + QString::number(n),
                    u"phnom_penh"_s, 8, 21, u"Dara"_s, u"012345678"_s, centreLat, centreLng));
            const double north = farHalf && n % 2 == 0 ? 0.45 : 0.04 * (n % 10) / 10;
            records.vehicles().append(
                ListedVehicle(u"v_"_s + QString::number(n), u"car"_s, true, centreLat + north, centreLng));
        }
        records.notify();
        screen.push(u"food/HomeScreen.qml"_s);
        QQmlComponent component(&screen.engine());
        component.setData(viewsQml, QUrl());
        QVariantMap properties;
        if (withPlainList)
            properties.insert(u"plain"_s, QVariant::fromValue(static_cast<QObject *>(&plain)));
        views.reset(component.createWithInitialProperties(properties));
        if (!views)
            qFatal("%s", qPrintable(component.errorString()));
        qobject_cast<QQuickItem *>(views.get())->setParentItem(screen.window()->contentItem());
        screen.settle();
        QObject *cardList = screen.find(u"business_list"_s);
        QObject *allVehicles = views->findChild<QObject *>(u"vehicles_all"_s);
        if (cardList->property("count").toInt() != recordCount || allVehicles->property("count").toInt() != recordCount)
            qFatal("The views do not show the %d records", recordCount);
        cards.watch(cardList);
        vehicles.watch(allVehicles);
        vehicles.watch(views->findChild<QObject *>(u"vehicles_covered"_s));
        plainCards.watch(views->findChild<QObject *>(u"businesses_plain"_s));
    }

    void report(benchmark::State &run) const
    {
        const auto perChange = [&run](int made) { return benchmark::Counter(double(made) / double(run.iterations())); };
        run.counters["cards"] = perChange(cards.made);
        run.counters["vehicles"] = perChange(vehicles.made);
        if (plainCards.made > 0)
            run.counters["plain"] = perChange(plainCards.made);
    }

    ScreenHarness screen;
    PlainListProperty plain;
    std::unique_ptr<QObject> views;
    DelegateCounter cards;
    DelegateCounter vehicles;
    DelegateCounter plainCards;
};

void typeANoteKey(KivoState &state, int64_t i)
{
    state.setNote(QString(int(i % 100) + 1, u'a'));
}

// 10 to 11 km keeps every vehicle covered: nothing comes or goes.
void tickTheRadius(KivoState &state, int64_t i)
{
    state.setRadius(i % 2 == 0 ? 11 : 10);
}

// 10 to 101 km and back with half the vehicles 50 km out: the 25 far ones come in, then leave.
void swingTheRadius(KivoState &state, int64_t i)
{
    state.setRadius(i % 2 == 0 ? 101 : 10);
}

void oneChange(benchmark::State &run, void (*change)(KivoState &, int64_t), bool plainList, bool farHalf)
{
    ListsWindow window(plainList, farHalf);
    int64_t i = 0;
    for (auto _ : run) {
        change(window.screen.state(), i++);
        window.screen.settle();
    }
    window.report(run);
}
BENCHMARK_CAPTURE(oneChange, note_keystroke, typeANoteKey, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(oneChange, note_keystroke_with_plain_list, typeANoteKey, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(oneChange, radius_tick, tickTheRadius, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(oneChange, radius_tick_with_plain_list, tickTheRadius, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(oneChange, radius_swing, swingTheRadius, false, true)->Unit(benchmark::kMillisecond);

// A chat of 2000 messages: one sent and taken back in turn, so every change re-reads the whole thread.
void chatThreadAfterASend(benchmark::State &run)
{
    FakePlatform fakes;
    KivoState state(fakes.platform());
    StateRecords records(state);
    const QDateTime at(QDate(2025, 3, 7), QTime(10, 0));
    QList<ChatMessage> thread;
    for (int n = 0; n < 2000; ++n)
        thread.append(ChatMessage(u"b_1"_s, u"message "_s + QString::number(n), n % 2 == 1, at.addSecs(n)));
    QList<ChatMessage> longer = thread;
    longer.append(ChatMessage(u"b_1"_s, u"one more"_s, false, at.addSecs(3000)));
    records.messages() = thread;
    records.notify();
    ChatThreadModel model;
    model.setThreadKey(u"b_1"_s);
    model.setState(&state);
    bool sent = false;
    for (auto _ : run) {
        sent = !sent;
        records.messages() = sent ? longer : thread;
        records.notify();
    }
    if (model.count() != (sent ? 2001 : 2000))
        run.SkipWithError("the model lost track of the thread");
}
BENCHMARK(chatThreadAfterASend)->Unit(benchmark::kMicrosecond);
} // namespace

#include "lists_bench.moc"
