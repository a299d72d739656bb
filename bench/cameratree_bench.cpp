// The live view's camera tree filled as the live view fills it
// (CameraTree::attachToDataCenter: the visible areas in name order, each with
// the channels the data center places in it), from a data center holding
// 10,000 devices x 16 channels with all 160,000 channels placed over 1,000 or
// 2,000 areas (listed in an order that is not the name order). Against it, a
// plain QTreeWidget built with the same nodes from the same data-center calls
// (no order, no roles, no signals). Both clocks start before the tree widget
// is made, on the same cold placement index; each iteration runs both,
// alternating which goes first. Reports the ratio fill / plain (min, median,
// max), each side's peak resident growth and the load average. Then the
// search as the operator runs it on the shown tree (text typed, Return, until
// painted): one that shows one area and one that shows every channel, each
// from everything showing and after a search of another area; each reports
// its milliseconds (min, median, max), its peak resident growth, the load
// and the nodes it leaves showing.
//
//   build/bin/bench_cameratree

#include <modulehost/cameratree.h>

#include "benchsupport.h"
#include "installation.h"

#include <pelkodatacenter/userdatacache.h>
#include <pelkodatacenter/usermanagercore.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <vector>

using DATACore::UserDataCache;
using DATACore::UserManagerCore;
using MODULEHost::CameraTree;

namespace {

constexpr int Devices = 10000;
constexpr int ChannelsEach = 16;

void fillDataCenter(int areas)
{
    benchsupport::makeInstallation(Devices, ChannelsEach, areas).install();
}

// Both sides start with the placements not yet grouped by area.
void coldPlacementIndex()
{
    UserDataCache *cache = UserDataCache::instance();
    const QList<RegionChannelInfo> placements = cache->list_region_channel_info();
    cache->setList_region_channel_info(placements);
}

struct Run
{
    benchsupport::TimedRun timed;
    int nodes = 0;
};

Run timeCameraTree()
{
    coldPlacementIndex();
    std::unique_ptr<CameraTree> tree;
    Run run;
    run.timed = benchsupport::timedRun([&tree] {
        tree = std::make_unique<CameraTree>();
        tree->attachToDataCenter();
    });
    run.nodes = tree->treeWidget()->topLevelItemCount();
    return run;
}

Run timePlainTree()
{
    coldPlacementIndex();
    std::unique_ptr<QTreeWidget> tree;
    Run run;
    run.timed = benchsupport::timedRun([&tree] {
        tree = std::make_unique<QTreeWidget>();
        UserManagerCore *core = UserManagerCore::instance();
        for (const RegionInfo &area : core->GetOneRegion(QString())) {
            auto *top = new QTreeWidgetItem(tree.get(), QStringList(area.name));
            QList<QTreeWidgetItem *> children;
            for (const DeviceChancelInfo &channel : core->getChannelInfoByAreaGuid(area.guid))
                children << new QTreeWidgetItem(QStringList(channel.channelName));
            top->addChildren(children);
        }
    });
    run.nodes = tree->topLevelItemCount();
    return run;
}

void BM_FillAgainstPlainTree(benchmark::State &state)
{
    fillDataCenter(int(state.range(0)));
    std::vector<double> ratios, fills;
    long fillPeak = 0, plainPeak = 0;
    int iteration = 0;
    for (auto _ : state) {
        Run fill, plain;
        if (iteration++ % 2 == 0) {
            fill = timeCameraTree();
            plain = timePlainTree();
        } else {
            plain = timePlainTree();
            fill = timeCameraTree();
        }
        if (fill.nodes != plain.nodes || fill.nodes != state.range(0)) {
            state.SkipWithError("the trees differ");
            return;
        }
        state.SetIterationTime(fill.timed.seconds);
        ratios.push_back(fill.timed.seconds / plain.timed.seconds);
        fills.push_back(fill.timed.seconds * 1000);
        fillPeak = std::max(fillPeak, fill.timed.peakKiB);
        plainPeak = std::max(plainPeak, plain.timed.peakKiB);
    }
    benchsupport::reportSpread(state, "ratio", ratios);
    std::sort(fills.begin(), fills.end());
    state.counters["fill_med_ms"] = fills[fills.size() / 2];
    state.counters["fill_peak_MiB"] = double(fillPeak) / 1024.0;
    state.counters["plain_peak_MiB"] = double(plainPeak) / 1024.0;
    state.counters["load"] = benchsupport::loadAverage();
}

// Nodes the operator sees: neither they nor a node above them hidden.
int shownNodes(QTreeWidgetItem *node)
{
    if (node->isHidden())
        return 0;
    int shown = 1;
    for (int i = 0; i < node->childCount(); ++i)
        shown += shownNodes(node->child(i));
    return shown;
}

int shownNodes(QTreeWidget *tree)
{
    int shown = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        shown += shownNodes(tree->topLevelItem(i));
    return shown;
}

// Lets the shown tree lay itself out and paint, as the event loop does after
// a key press.
void settle()
{
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
}

// The text typed into the search field, then Return (the key release
// searches).
void typeSearch(QLineEdit *edit, const QString &key)
{
    edit->setText(key);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &press);
    QCoreApplication::sendEvent(edit, &release);
}

// One search of `key` on the tree as the live view holds it: filled from the
// data center and shown at the size of the live view's panel, every node
// showing and every area closed (the field cleared), after a search of
// `before` when that is not empty. Timed from the Return key to the result
// painted.
void BM_Search(benchmark::State &state, const QString &before, const QString &key, int expected)
{
    fillDataCenter(1000);
    CameraTree tree;
    tree.attachToDataCenter();
    tree.resize(300, 800);
    tree.show();
    settle();
    auto *edit = tree.findChild<QLineEdit *>(QStringLiteral("_searchEdit"));
    int shown = 0;
    benchsupport::reportRuns(state, [&] {
        edit->clear();
        tree.treeWidget()->collapseAll();
        if (!before.isEmpty())
            typeSearch(edit, before);
        settle();
        const benchsupport::TimedRun run = benchsupport::timedRun([&] {
            typeSearch(edit, key);
            settle();
        });
        shown = shownNodes(tree.treeWidget());
        return run;
    });
    state.counters["shown"] = shown;
    if (shown != expected)
        state.SkipWithError("the search shows other nodes");
}

} // namespace

BENCHMARK(BM_FillAgainstPlainTree)
    ->ArgName("areas")
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6)
    ->UseManualTime();
// One area and its channels.
BENCHMARK_CAPTURE(BM_Search, few, QString(), QStringLiteral("area 00777"), 161)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9)
    ->UseManualTime();
// The same after a search of another area.
BENCHMARK_CAPTURE(BM_Search, few_after_few, QStringLiteral("area 00123"),
                  QStringLiteral("area 00777"), 161)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9)
    ->UseManualTime();
// Every channel, and through them every area.
BENCHMARK_CAPTURE(BM_Search, many, QString(), QStringLiteral("CAM"), 161000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9)
    ->UseManualTime();
// The same after a search of one area.
BENCHMARK_CAPTURE(BM_Search, many_after_few, QStringLiteral("area 00123"), QStringLiteral("CAM"),
                  161000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9)
    ->UseManualTime();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
