// Building the group settings page over a data-center cache of 1,000 groups
// (in an order that is not sorted) with 20,000 channel placements and 1,000
// devices, and at 4x that size to show the growth. The page sorts the groups
// into its tree and loads the channels of one group, once.
//
//   build/bin/bench_groupsettings --benchmark_repetitions=5

#include <modulehost/channeltableview.h>
#include <modulehost/groupsettingpage.h>

#include <pelkodatacenter/userdatacache.h>

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

using MODULEHost::GroupSettingPage;

namespace {

constexpr int ChannelsPerDevice = 20;
constexpr int PlacementsPerGroup = 20;

void fillCache(int groups)
{
    QList<UDeviceInfo> devices;
    QList<RegionInfo> regions;
    QList<RegionChannelInfo> placements;
    for (int d = 0; d < groups; ++d) {
        UDeviceInfo device;
        device.guid = QStringLiteral("dev-%1").arg(d);
        device.devNo = QStringLiteral("A%1").arg(d);
        device.ip = QStringLiteral("10.0.%1.%2").arg(d / 250).arg(d % 250 + 1);
        devices << device;
    }
    for (int g = 0; g < groups; ++g) {
        RegionInfo region;
        region.guid = QStringLiteral("area-%1").arg(g);
        // A scrambled order: each insert lands somewhere inside the list.
        region.name = QStringLiteral("Group %1").arg((g * 7919) % groups, 5, 10, QLatin1Char('0'));
        regions << region;
        for (int p = 0; p < PlacementsPerGroup; ++p) {
            const int device = (g + p) % groups;
            RegionChannelInfo placement;
            placement.regionGuid = region.guid;
            placement.channel.channelGuid = QStringLiteral("ch-%1-%2").arg(device).arg(p);
            placement.channel.channelName = QStringLiteral("Cam %1-%2").arg(g).arg(p);
            placement.channel.deviceGuid = devices[device].guid;
            placement.channel.channelNum = p % ChannelsPerDevice + 1;
            placements << placement;
        }
    }
    auto *cache = DATACore::UserDataCache::instance();
    cache->setList_device_info(devices);
    cache->setList_region_info(regions);
    cache->setList_region_channel_info(placements);
}

void BM_BuildPage(benchmark::State &state)
{
    const int groups = int(state.range(0));
    fillCache(groups);
    int rows = 0;
    for (auto _ : state) {
        auto page = std::make_unique<GroupSettingPage>();
        rows = page->channelTable()->rowCount();
        benchmark::DoNotOptimize(rows);
        // The page's destruction is not what is measured.
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    state.counters["groups"] = groups;
    state.counters["placements"] = groups * PlacementsPerGroup;
    state.counters["rows_shown"] = rows;
}

} // namespace

BENCHMARK(BM_BuildPage)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
