// The point settings page over 1,000, 5,000 and 10,000 configured devices
// (16 channels each, 2,000 areas, in the data center's cache):
// - one state pass with every device found, through the page's own refresh
//   path on the shown page: its refresh thread asks the player for every
//   device (each answers online at its configured address and port, so no
//   edit goes out, after a pass that found them all offline) and the page
//   takes in the answers as they arrive, until the last is shown; its spread
//   in wall time and in the GUI thread's CPU time (gui_ms: under load the
//   wall time also counts waiting for a core), peak resident growth and the
//   load;
// - the growth of that pass from 5,000 to 10,000 devices, both pages timed in
//   every iteration, alternating which goes first (ratio in wall time,
//   gui_ratio in the GUI thread's CPU time);
// - building the page, and one sort of the configured devices by name and by
//   address (with 500 devices found by the network search).
//
//   build/bin/bench_pointsettings

#include <modulehost/clientrefreshthrd.h>
#include <modulehost/localtableview.h>
#include <modulehost/pointsettingpage.h>

#include "benchsupport.h"
#include "installation.h"

#include <streamview/streamview_sim.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

using MODULEHost::ClientRefreshThrd;
using MODULEHost::DeviceTableView;
using MODULEHost::LocalTableView;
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

// Lets the shown page lay itself out and paint, as the event loop does.
void settle()
{
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
}

int everyDeviceOffline(const char *, void *)
{
    return 0;
}

// A page over an installation of that many devices, shown as the point
// settings tab shows it, with the player's answers of a state pass in which
// every device is found where it is configured (so no edit goes out). The
// page's timers are stopped: the benchmark starts each pass itself, as the
// state timer does, and no network search falls into a measured pass.
struct PassFixture
{
    std::unique_ptr<PointSettingPage> page;
    std::vector<ST_Device> answers;
};

// Kept across benchmarks; emptied before the application ends, as shown
// widgets must go before it.
std::map<int, PassFixture> &passFixtures()
{
    static std::map<int, PassFixture> fixtures;
    return fixtures;
}

PassFixture &passFixture(int devices)
{
    PassFixture &fixture = passFixtures()[devices];
    if (fixture.page)
        return fixture;
    const benchsupport::Installation site =
        benchsupport::makeInstallation(devices, ChannelsEach, Areas);
    site.install();
    scriptNetwork();
    fixture.page = std::make_unique<PointSettingPage>();
    for (QTimer *timer :
         fixture.page->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
        timer->stop();
    fixture.page->resize(1280, 720);
    fixture.page->show();
    settle();
    for (const UDeviceInfo &device : site.devices) {
        ST_Device record{};
        std::snprintf(record.szDevNo, sizeof record.szDevNo, "%s", qPrintable(device.devNo));
        std::snprintf(record.szDevIP, sizeof record.szDevIP, "%s", qPrintable(device.ip));
        record.nDevPort = device.port;
        fixture.answers.push_back(record);
    }
    return fixture;
}

// One state pass through the page's own refresh path: its refresh thread asks
// the player for every configured device and the page takes in each answer
// as it arrives; done when the thread is gone (after the last answer) and the
// page has painted.
void runPass(PointSettingPage &page)
{
    page.slotUpdateClientState();
    QPointer<ClientRefreshThrd> thread = page.findChild<ClientRefreshThrd *>();
    if (thread) {
        QEventLoop loop;
        QObject::connect(thread, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    settle();
}

double guiThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The pass that finds every device online, after an untimed pass that found
// them all offline: each timed pass changes every row, from the same state.
// Its GUI thread's CPU milliseconds go to guiMs.
benchsupport::TimedRun timePass(PassFixture &fixture, std::vector<double> &guiMs)
{
    PlayerSim_SetDeviceInfo(fixture.answers.data(), int(fixture.answers.size()));
    PlayerSim_SetOnlineRule(everyDeviceOffline, nullptr);
    runPass(*fixture.page);
    PlayerSim_SetOnlineRule(nullptr, nullptr);
    const double cpuStart = guiThreadCpuSeconds();
    const benchsupport::TimedRun wall =
        benchsupport::timedRun([&fixture] { runPass(*fixture.page); });
    guiMs.push_back((guiThreadCpuSeconds() - cpuStart) * 1000);
    return wall;
}

// Rows that show their device online.
int onlineRows(const PointSettingPage &page)
{
    const LocalTableView *table = page.localTable();
    int online = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        online += table->cellText(row, DeviceTableView::OnlineColumn) == QObject::tr("Online");
    return online;
}

void BM_StatePass(benchmark::State &state)
{
    PassFixture &fixture = passFixture(int(state.range(0)));
    std::vector<double> guiMs;
    benchsupport::reportRuns(state, [&fixture, &guiMs] { return timePass(fixture, guiMs); });
    benchsupport::reportSpread(state, "gui_ms", guiMs);
    const int online = onlineRows(*fixture.page);
    state.counters["online_rows"] = online;
    if (online != state.range(0))
        state.SkipWithError("the pass did not reach every row");
}

// The pass at 10,000 devices over the pass at 5,000.
void BM_StatePassGrowth(benchmark::State &state)
{
    PassFixture &small = passFixture(5000);
    PassFixture &large = passFixture(10000);
    // Each iteration runs one pass of each: their GUI times pair by index.
    std::vector<double> smallGui, largeGui;
    benchsupport::reportGrowth(
        state, [&] { return timePass(small, smallGui); },
        [&] { return timePass(large, largeGui); });
    std::vector<double> guiRatios;
    for (size_t i = 0; i < smallGui.size(); ++i)
        guiRatios.push_back(largeGui[i] / smallGui[i]);
    benchsupport::reportSpread(state, "gui_ratio", guiRatios);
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
    passFixtures().clear();
    return 0;
}
