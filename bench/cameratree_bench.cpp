// The camera tree with 1,000 areas x 20 channels (21,000 nodes): filling it from
// sorted and from reversed input, each iteration against building the same plain
// QTreeWidget items (no order, no roles, no signals) in the same run; the
// counter "ratio" is fill time / plain time. Then one search that matches few
// and one that matches many nodes. The peak resident set is printed at the end.
//
//   build/bin/bench_cameratree --benchmark_repetitions=5

#include <modulehost/cameratree.h>

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

using MODULEHost::CameraTree;

namespace {

using benchsupport::currentRssKiB;
using benchsupport::loadAverage;
using benchsupport::peakRssKiB;

constexpr int Areas = 1000;
constexpr int ChannelsEach = 20;

struct Area
{
    RegionInfo region;
    QList<DeviceChancelInfo> channels;
};

QList<Area> areas(bool reversed)
{
    QList<Area> list;
    for (int a = 0; a < Areas; ++a) {
        Area area;
        area.region.guid = QStringLiteral("area-%1").arg(a);
        area.region.name = QStringLiteral("Area %1").arg(a, 4, 10, QLatin1Char('0'));
        for (int c = 0; c < ChannelsEach; ++c) {
            DeviceChancelInfo channel;
            channel.channelGuid = QStringLiteral("ch-%1-%2").arg(a).arg(c);
            channel.channelName = QStringLiteral("Cam %1-%2")
                                      .arg(a, 4, 10, QLatin1Char('0'))
                                      .arg(c, 2, 10, QLatin1Char('0'));
            channel.channelNum = c + 1;
            area.channels << channel;
        }
        if (reversed)
            list.prepend(area);
        else
            list.append(area);
    }
    return list;
}

double seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

void fillCameraTree(CameraTree &tree, const QList<Area> &input)
{
    for (const Area &area : input) {
        tree.addAreaNode(area.region);
        tree.addChannelsToArea(area.region.guid, area.channels);
    }
}

void BM_FillAgainstPlainItems(benchmark::State &state)
{
    const QList<Area> input = areas(state.range(0) != 0);
    double plainTotal = 0;
    double fillTotal = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            QTreeWidget plain;
            for (const Area &area : input) {
                auto *top = new QTreeWidgetItem(&plain, QStringList(area.region.name));
                for (const DeviceChancelInfo &channel : area.channels)
                    new QTreeWidgetItem(top, QStringList(channel.channelName));
            }
            plainTotal += seconds(std::chrono::steady_clock::now() - start);
        }
        CameraTree tree;
        start = std::chrono::steady_clock::now();
        fillCameraTree(tree, input);
        const double fill = seconds(std::chrono::steady_clock::now() - start);
        fillTotal += fill;
        state.SetIterationTime(fill);
        benchmark::DoNotOptimize(tree.treeWidget()->topLevelItemCount());
    }
    state.counters["plain_ms"] = plainTotal * 1000 / double(state.iterations());
    state.counters["ratio"] = fillTotal / plainTotal;
}

void BM_Search(benchmark::State &state, const QString &key)
{
    CameraTree tree;
    fillCameraTree(tree, areas(false));
    auto *edit = tree.findChild<QLineEdit *>(QStringLiteral("_searchEdit"));
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        edit->clear();
        tree.treeWidget()->collapseAll();
        edit->setText(key);
        state.ResumeTiming();
        tree.slotDoSearch();
    }
    for (QTreeWidgetItemIterator it(tree.treeWidget(), QTreeWidgetItemIterator::NotHidden); *it;
         ++it)
        ++shown;
    state.counters["shown"] = shown;
}

} // namespace

BENCHMARK(BM_FillAgainstPlainItems)
    ->ArgName("reversed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
// One area and its channels.
BENCHMARK_CAPTURE(BM_Search, few, QStringLiteral("area 0777"))->Unit(benchmark::kMillisecond);
// Every channel, and through them every area.
BENCHMARK_CAPTURE(BM_Search, many, QStringLiteral("CAM"))->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak resident set: %.1f MiB\n", double(peakRssKiB()) / 1024.0);
    return 0;
}
