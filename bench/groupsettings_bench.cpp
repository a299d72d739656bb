// The group settings over a data-center cache of 1,000, 5,000 and 10,000
// devices (16 channels each, every channel placed in one of 2,000 groups):
// - the import dialog from its opening to its trees shown, as the group page
//   opens it (construct, load the trees, select the group, show, the events
//   of the showing); its spread, peak resident growth and the load;
// - the growth of that opening from 5,000 to 10,000 devices, both timed in
//   every iteration, alternating which goes first;
// - building the group page (the groups sorted into its tree, the channels of
//   one group loaded once).
//
//   build/bin/bench_groupsettings

#include <modulehost/channeltableview.h>
#include <modulehost/groupsettingpage.h>
#include <modulehost/importdlg.h>

#include "benchsupport.h"
#include "installation.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <map>
#include <memory>

using MODULEHost::GroupSettingPage;
using MODULEHost::ImportDlg;

namespace {

constexpr int ChannelsEach = 16;
constexpr int Groups = 2000;

const benchsupport::Installation &installation(int devices)
{
    static std::map<int, benchsupport::Installation> sites;
    auto found = sites.find(devices);
    if (found == sites.end())
        found =
            sites.emplace(devices, benchsupport::makeInstallation(devices, ChannelsEach, Groups))
                .first;
    return found->second;
}

benchsupport::TimedRun timeOpening(int devices)
{
    // The cache as the start-up fetch leaves it: nothing grouped yet.
    installation(devices).install();
    std::unique_ptr<ImportDlg> dialog;
    return benchsupport::timedRun([&dialog] {
        dialog = std::make_unique<ImportDlg>();
        dialog->setImportGroupGuid(QStringLiteral("area-0"));
        dialog->loadTrees();
        dialog->selectGroup(QStringLiteral("Area 00000"));
        dialog->setWindowTitle(QStringLiteral("Import"));
        dialog->show();
        QCoreApplication::processEvents();
    });
}

void BM_ImportDialogOpening(benchmark::State &state)
{
    const int devices = int(state.range(0));
    benchsupport::reportRuns(state, [devices] { return timeOpening(devices); });
}

// The opening at 10,000 devices over the opening at 5,000.
void BM_ImportDialogGrowth(benchmark::State &state)
{
    benchsupport::reportGrowth(
        state, [] { return timeOpening(5000); }, [] { return timeOpening(10000); });
}

void BM_BuildPage(benchmark::State &state)
{
    installation(int(state.range(0))).install();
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
    state.counters["rows_shown"] = rows;
}

} // namespace

BENCHMARK(BM_ImportDialogOpening)
    ->ArgName("devices")
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->UseManualTime();
BENCHMARK(BM_ImportDialogGrowth)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();
BENCHMARK(BM_BuildPage)->ArgName("devices")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
