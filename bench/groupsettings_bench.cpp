// The group settings over a data-center cache of 1,000, 5,000 and 10,000
// devices (16 channels each, every channel placed in one of 2,000 groups):
// - the import dialog from its opening to its trees shown, as the group page
//   opens it (construct, load the trees, select the group, show, the events
//   of the showing); its spread, peak resident growth and the load;
// - the growth of that opening from 5,000 to 10,000 devices, both timed in
//   every iteration, alternating which goes first;
// - the first search in the import dialog's device tree, as the operator
//   runs it on the opened dialog (text typed, Return, until painted): one that
//   finds eleven devices and one that finds eight channels of one device;
//   its spread, peak resident growth and the load;
// - building the group page (the groups sorted into its tree, the channels of
//   one group loaded once).
//
//   build/bin/bench_groupsettings

#include <modulehost/channeltableview.h>
#include <modulehost/groupsettingpage.h>
#include <modulehost/importdlg.h>
#include <modulehost/multiselectdevicetree.h>

#include "benchsupport.h"
#include "installation.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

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

// Lets the shown dialog lay itself out and paint, as the event loop does
// after a key press.
void settle()
{
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
}

// The first search in the device tree of a dialog opened as the group page
// opens it: the text typed into the tree's search field, then Return (the
// key release searches), timed from the Return key to the result painted.
// `shown` gets the device and channel nodes that the tree then shows.
benchsupport::TimedRun timeFirstSearch(int devices, const QString &key, int *shown)
{
    installation(devices).install();
    ImportDlg dialog;
    dialog.setImportGroupGuid(QStringLiteral("area-0"));
    dialog.loadTrees();
    dialog.selectGroup(QStringLiteral("Area 00000"));
    dialog.setWindowTitle(QStringLiteral("Import"));
    dialog.show();
    settle();
    auto *edit = dialog.deviceTree()->findChild<QLineEdit *>(QStringLiteral("_searchEdit"));
    for (const QChar c : key)
        edit->insert(QString(c));
    settle();
    const benchsupport::TimedRun run = benchsupport::timedRun([edit] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &press);
        QCoreApplication::sendEvent(edit, &release);
        settle();
    });
    *shown = 0;
    QTreeWidget *tree = dialog.deviceTree()->treeWidget();
    for (int d = 0; d < tree->topLevelItemCount(); ++d) {
        const QTreeWidgetItem *device = tree->topLevelItem(d);
        if (device->isHidden())
            continue;
        ++*shown;
        for (int c = 0; c < device->childCount(); ++c)
            *shown += device->child(c)->isHidden() ? 0 : 1;
    }
    return run;
}

void BM_ImportDialogFirstSearch(benchmark::State &state, const QString &key, int expected)
{
    const int devices = int(state.range(0));
    int shown = 0;
    bool right = true;
    benchsupport::reportRuns(state, [&] {
        const benchsupport::TimedRun run = timeFirstSearch(devices, key, &shown);
        right = right && shown == expected;
        return run;
    });
    state.counters["shown"] = shown;
    if (!right)
        state.SkipWithError("the search shows other nodes");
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
// Eleven devices, "Device 777" and "Device 7770" to "Device 7779", with
// their channels (the expected count of nodes shown).
BENCHMARK_CAPTURE(BM_ImportDialogFirstSearch, devices, QStringLiteral("device 777"), 11 * 17)
    ->ArgName("devices")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->UseManualTime();
// Channels 1 and 10 to 16 of "Device 777", under their device.
BENCHMARK_CAPTURE(BM_ImportDialogFirstSearch, channels, QStringLiteral("cam 777-1"), 1 + 8)
    ->ArgName("devices")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->UseManualTime();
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
