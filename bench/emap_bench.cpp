// The e-map preview page over a data-center cache of 10,000 areas (names in
// scrambled order) whose map holds 10,000 markers, one per area, answered in
// another order, against the same at half size (5,000 and 5,000).
//
// BM_MarkersAnswered: the page's whole handling of the map's marker list: the
// list kept, the area list rebuilt, the count of every listed area asked.
// BM_LoadAreaInfo: rebuilding the area list alone. BM_CountFanOut: asking
// the alarm module, through the contact bridge, for each listed area's count
// (the module's side is a counting receiver). Every iteration measures both
// sizes, alternating which goes first, on a trimmed heap; the counters give
// each size's time and peak memory growth, the full/half ratio's
// min/median/max and the load average.
//
//   build/bin/bench_emap --benchmark_repetitions=5

#include <Pelko_electronicMap/electronicmappreviewpage.h>

#include <Pelko_contactBridge/contactsignals.h>
#include <pelkodatacenter/userdatacache.h>

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

using PELKO_ELECTRONICMAP_MODULE::ElectronicMapPreviewPage;

namespace {

constexpr int FullAreas = 10000;

struct Size
{
    QList<RegionInfo> areas;
    QStringList markers;
};

Size sizes[2]; // half, full

Size makeSize(int count)
{
    Size size;
    for (int a = 0; a < count; ++a) {
        RegionInfo area;
        area.guid = QStringLiteral("s%1-area-%2").arg(count).arg(a);
        area.name = QStringLiteral("Area %1").arg((a * 7919) % count, 5, 10, QLatin1Char('0'));
        area.level = 1;
        size.areas << area;
    }
    // The map lists its markers in an order of its own.
    for (int a = 0; a < count; ++a)
        size.markers << size.areas[(a * 4099) % count].guid;
    return size;
}

// The page's steps, as the map's answer and the page's own calls run them.
class BenchPage : public ElectronicMapPreviewPage
{
public:
    using ElectronicMapPreviewPage::loadAreaInfo;
};

int s_countRequests = 0;

double seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

template <typename Work> double timed(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return seconds(std::chrono::steady_clock::now() - start);
}

// Runs `step` for half and full size in alternating order, each on a page
// that has the size's markers already; `step` times its own measured part.
void measureBothSizes(benchmark::State &state,
                      const std::function<double(BenchPage &, const Size &)> &step)
{
    std::unique_ptr<BenchPage> page;
    benchsupport::measureHalfAndFull(
        state,
        [&](int side) {
            page.reset();
            DATACore::UserDataCache::instance()->setList_region_info(sizes[side].areas);
            page = std::make_unique<BenchPage>();
            page->loadMarkers();
            page->markersLoadCompleted(sizes[side].markers);
        },
        [&](int side) { return step(*page, sizes[side]); });
}

void expectCounts(int expected)
{
    if (s_countRequests != expected)
        std::fprintf(stderr, "%d count requests instead of %d\n", s_countRequests, expected);
}

void BM_MarkersAnswered(benchmark::State &state)
{
    measureBothSizes(state, [](BenchPage &page, const Size &size) {
        page.loadMarkers();
        s_countRequests = 0;
        const double elapsed = timed([&] { page.markersLoadCompleted(size.markers); });
        expectCounts(size.areas.size());
        return elapsed;
    });
}

void BM_LoadAreaInfo(benchmark::State &state)
{
    measureBothSizes(
        state, [](BenchPage &page, const Size &) { return timed([&] { page.loadAreaInfo(); }); });
}

void BM_CountFanOut(benchmark::State &state)
{
    measureBothSizes(state, [](BenchPage &page, const Size &size) {
        s_countRequests = 0;
        const double elapsed = timed([&] { page.getAreaUnhandleAlarmCount(); });
        expectCounts(size.areas.size());
        return elapsed;
    });
}

} // namespace

BENCHMARK(BM_MarkersAnswered)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_LoadAreaInfo)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_CountFanOut)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    sizes[0] = makeSize(FullAreas / 2);
    sizes[1] = makeSize(FullAreas);
    QObject::connect(PELKO_CONTACTBRIDGE::ContactSignals::instance(),
                     &PELKO_CONTACTBRIDGE::ContactSignals::signalGetAreaUnhandleAlarmCount,
                     [](const QString &) { ++s_countRequests; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak resident set: %.1f MiB\n", double(benchsupport::peakRssKiB()) / 1024.0);
    return 0;
}
