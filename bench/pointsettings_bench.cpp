// The point settings page over 1,000, 5,000 and 10,000 configured devices
// (16 channels each, 2,000 areas, in the data center's cache):
// - one state pass with every device found: the records the refresh thread
//   hands over (each device online at its configured address and port, so no
//   edit goes out) taken in by the page, as the GUI thread does; its spread,
//   peak resident growth and the load;
// - the growth of that pass from 5,000 to 10,000 devices, both pages timed in
//   every iteration, alternating which goes first;
// - building the page, and one sort of the configured devices by name and by
//   address (with 500 devices found by the network search).
//
//   build/bin/bench_pointsettings

#include <modulehost/localtableview.h>
#include <modulehost/pointsettingpage.h>

#include "benchsupport.h"
#include "installation.h"

#include <streamview/streamview_sim.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using MODULEHost::DeviceTableView;
using MODULEHost::PointSettingPage;

namespace {

constexpr int ChannelsEach = 16;
constexpr int Areas = 2000;
constexpr int Found = 500;

void scriptNetwork()
{
    std::vector<ST_Device> found(Found);
    for (int i = 0; i < Found; ++i) {
        ST_Device &record = found[i];
        record = ST_Device{};
        std::snprintf(record.szDevName, sizeof record.szDevName, "Found %d", i);
        // Every other one is configured too, so the filter hides it.
        std::snprintf(record.szDevNo, sizeof record.szDevNo, "A%d", 1000000 + i * 2);
        std::snprintf(record.szDevIP, sizeof record.szDevIP, "10.9.%d.%d", i / 250, i % 250);
        record.nDevPort = 8000;
        record.nChannelCount = 4;
        record.nDevType = 4;
    }
    PlayerSim_SetLanDevices(0, found.data(), Found);
    PlayerSim_SetLanDevices(1, nullptr, 0);
}

// A page over an installation of that many devices, with the records of one
// state pass in which every device is found where it is configured.
struct PassFixture
{
    std::unique_ptr<PointSettingPage> page;
    std::vector<ST_Device> records;
};

PassFixture &passFixture(int devices)
{
    static std::map<int, PassFixture> fixtures;
    PassFixture &fixture = fixtures[devices];
    if (fixture.page)
        return fixture;
    const benchsupport::Installation site =
        benchsupport::makeInstallation(devices, ChannelsEach, Areas);
    site.install();
    scriptNetwork();
    fixture.page = std::make_unique<PointSettingPage>();
    for (const UDeviceInfo &device : site.devices) {
        ST_Device record{};
        std::snprintf(record.szDevNo, sizeof record.szDevNo, "%s", qPrintable(device.devNo));
        std::snprintf(record.szDevIP, sizeof record.szDevIP, "%s", qPrintable(device.ip));
        record.nDevPort = device.port;
        record.nOnline = 1;
        fixture.records.push_back(record);
    }
    return fixture;
}

benchsupport::TimedRun timePass(PassFixture &fixture)
{
    return benchsupport::timedRun([&fixture] {
        fixture.page->slotIsRunFinshed(int(fixture.records.size()));
        for (const ST_Device &record : fixture.records)
            fixture.page->slotUpdateClientFromThrd(record);
    });
}

void BM_StatePass(benchmark::State &state)
{
    PassFixture &fixture = passFixture(int(state.range(0)));
    benchsupport::reportRuns(state, [&fixture] { return timePass(fixture); });
}

// The pass at 10,000 devices over the pass at 5,000.
void BM_StatePassGrowth(benchmark::State &state)
{
    PassFixture &small = passFixture(5000);
    PassFixture &large = passFixture(10000);
    benchsupport::reportGrowth(
        state, [&small] { return timePass(small); }, [&large] { return timePass(large); });
}

void BM_BuildPage(benchmark::State &state)
{
    benchsupport::makeInstallation(int(state.range(0)), ChannelsEach, Areas).install();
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

void BM_Sort(benchmark::State &state, int column)
{
    benchsupport::makeInstallation(int(state.range(0)), ChannelsEach, Areas).install();
    scriptNetwork();
    PointSettingPage page;
    QHeaderView *header = page.localTable()->horizontalHeader();
    for (auto _ : state)
        emit header->sectionClicked(column);
}

} // namespace

BENCHMARK(BM_StatePass)
    ->ArgName("devices")
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->UseManualTime();
BENCHMARK(BM_StatePassGrowth)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();
BENCHMARK(BM_BuildPage)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sort, byName, int(DeviceTableView::NameColumn))
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sort, byAddress, int(DeviceTableView::AddressColumn))
    ->Arg(1000)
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
