// Building the point settings page over 100, 1,000 and 5,000 configured
// devices (in the data center's cache) with 500 devices found by the network
// search of the player stand-in, and one sort of the configured devices by
// address. Compare the times across sizes for the growth.
//
//   build/bin/bench_pointsettings --benchmark_repetitions=5

#include <modulehost/localtableview.h>
#include <modulehost/pointsettingpage.h>

#include <pelkodatacenter/userdatacache.h>
#include <streamview/streamview_sim.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>

#include <cstdio>
#include <memory>
#include <vector>

using MODULEHost::DeviceTableView;
using MODULEHost::PointSettingPage;

namespace {

constexpr int Found = 500;

void fillCache(int devices)
{
    QList<UDeviceInfo> list;
    for (int d = 0; d < devices; ++d) {
        UDeviceInfo device;
        device.guid = QStringLiteral("dev-%1").arg(d);
        device.name = QStringLiteral("Device %1").arg(d);
        // Every other one is also on the network, so the filter hides it.
        device.devNo = QStringLiteral("A%1").arg(d * 2);
        // Scrambled addresses, so that the sort has work to do.
        const int n = (d * 7919) % 65000;
        device.ip = QStringLiteral("10.%1.%2.%3").arg(n / 62500).arg(n / 250 % 250).arg(n % 250);
        device.port = 8000 + d % 100;
        device.channelCount = 4;
        device.type = 2;
        list << device;
    }
    DATACore::UserDataCache::instance()->setList_device_info(list);
}

void scriptNetwork()
{
    std::vector<ST_Device> found(Found);
    for (int i = 0; i < Found; ++i) {
        ST_Device &record = found[i];
        record = ST_Device{};
        std::snprintf(record.szDevName, sizeof record.szDevName, "Found %d", i);
        std::snprintf(record.szDevNo, sizeof record.szDevNo, "A%d", i);
        std::snprintf(record.szDevIP, sizeof record.szDevIP, "10.9.%d.%d", i / 250, i % 250);
        record.nDevPort = 8000;
        record.nChannelCount = 4;
        record.nDevType = 4;
    }
    PlayerSim_SetLanDevices(0, found.data(), Found);
    PlayerSim_SetLanDevices(1, nullptr, 0);
}

void BM_BuildPage(benchmark::State &state)
{
    fillCache(int(state.range(0)));
    scriptNetwork();
    int shown = 0;
    for (auto _ : state) {
        auto page = std::make_unique<PointSettingPage>();
        shown = page->localTable()->rowCount();
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    state.counters["configured"] = shown;
}

void BM_SortByName(benchmark::State &state)
{
    fillCache(int(state.range(0)));
    scriptNetwork();
    PointSettingPage page;
    QHeaderView *header = page.localTable()->horizontalHeader();
    for (auto _ : state)
        emit header->sectionClicked(DeviceTableView::NameColumn);
}

void BM_SortByAddress(benchmark::State &state)
{
    fillCache(int(state.range(0)));
    scriptNetwork();
    PointSettingPage page;
    QHeaderView *header = page.localTable()->horizontalHeader();
    for (auto _ : state)
        emit header->sectionClicked(DeviceTableView::AddressColumn);
}

} // namespace

BENCHMARK(BM_BuildPage)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByName)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByAddress)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
