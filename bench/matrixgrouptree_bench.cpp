// The digital-matrix module's channel group tree as the channel source dialog
// shows it, from a data center holding 10,000 devices x 10 channels with all
// 100,000 channels placed over 1,000 areas (installation.h):
// - show: the tree widget made and shown (loaded from the data center at its
//   show) and the first paint done; target under 1 s;
// - keystroke: one letter typed into the search edit (no search), Return
//   releasing a search of a key that matches 10 areas, hiding the rest, and
//   Backspace erasing the search text, which shows everything again; target
//   under 100 ms each;
// - click: one mouse click on the check box of an area of 100 channels, and
//   on one channel's; target under 50 ms each.
// Each reports min/median/max of the wall and of the GUI thread's CPU time
// over its runs, and the load average.
//
//   build/bin/bench_matrixgrouptree

#include "matrixgrouptree.h"

#include "benchsupport.h"
#include "customsearchedit.h"
#include "grouptreesite.h"
#include "installation.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

using PELKO_DIGITALMATRIX_MODULE::CustomSearchEdit;
using PELKO_DIGITALMATRIX_MODULE::MatrixGroupTree;

namespace {

constexpr int Devices = 10000;
constexpr int ChannelsEach = 10;
constexpr int Areas = 1000;

void fillDataCenter()
{
    static const benchsupport::Installation site =
        benchsupport::makeInstallation(Devices, ChannelsEach, Areas);
    site.install();
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

// Wall and CPU time of one step (the GUI thread's: the machine is shared, and
// under load the wall time also counts waiting for a core), events included.
struct Took
{
    double ms = 0;
    double cpuMs = 0;
};

template <typename Work> Took timeOf(Work work)
{
    const double cpuStart = threadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    work();
    QApplication::processEvents();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return {ms, threadCpuMs() - cpuStart};
}

struct Spread
{
    std::vector<double> ms, cpuMs;
    void add(benchmark::State &state, const Took &took)
    {
        state.SetIterationTime(took.ms / 1000);
        ms.push_back(took.ms);
        cpuMs.push_back(took.cpuMs);
    }
    void report(benchmark::State &state)
    {
        benchsupport::reportSpread(state, "ms", ms);
        benchsupport::reportSpread(state, "cpu_ms", cpuMs);
        state.counters["load"] = benchsupport::loadAverage();
    }
};

QTreeWidget *treeView(MatrixGroupTree *tree)
{
    return tree->findChild<QTreeWidget *>(QStringLiteral("_treeWidget"));
}

std::unique_ptr<MatrixGroupTree> shownTree()
{
    auto tree = std::make_unique<MatrixGroupTree>();
    tree->resize(400, 800);
    tree->show();
    QApplication::processEvents();
    return tree;
}

void BM_Show(benchmark::State &state)
{
    fillDataCenter();
    Spread spread;
    int nodes = 0;
    for (auto _ : state) {
        std::unique_ptr<MatrixGroupTree> tree;
        spread.add(state, timeOf([&tree] {
                       tree = std::make_unique<MatrixGroupTree>();
                       tree->resize(400, 800);
                       tree->show();
                   }));
        nodes = treeView(tree.get())->topLevelItemCount();
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["areas"] = nodes;
    spread.report(state);
}

enum class Keystroke {
    Letter,     // one more letter, no search
    Return,     // the search of "area 0077": 10 areas and their 1,000 channels stay
    ClearSearch // the last letter erased after that search: everything shows again
};

void BM_Keystroke(benchmark::State &state, Keystroke keystroke)
{
    fillDataCenter();
    std::unique_ptr<MatrixGroupTree> tree = shownTree();
    auto *edit = tree->findChild<CustomSearchEdit *>(QStringLiteral("_searchEdit"));
    Spread spread;
    for (auto _ : state) {
        state.PauseTiming();
        // Every run starts with everything shown and "area 0077" typed.
        edit->clear();
        edit->setText(QStringLiteral("area 0077"));
        if (keystroke == Keystroke::ClearSearch) {
            tree->slotSearch();
            edit->setText(QStringLiteral("a"));
        }
        QApplication::processEvents();
        state.ResumeTiming();
        const Qt::Key key = keystroke == Keystroke::Letter   ? Qt::Key_7
                            : keystroke == Keystroke::Return ? Qt::Key_Return
                                                             : Qt::Key_Backspace;
        spread.add(state, timeOf([edit, key] { QTest::keyClick(edit, key); }));
    }
    state.counters["shown"] = grouptreesite::shownNodes(treeView(tree.get())).size();
    spread.report(state);
}

void BM_CheckClick(benchmark::State &state, bool area)
{
    fillDataCenter();
    std::unique_ptr<MatrixGroupTree> tree = shownTree();
    QTreeWidget *view = treeView(tree.get());
    QTreeWidgetItem *first = view->topLevelItem(0);
    first->setExpanded(true);
    QTreeWidgetItem *target = area ? first : first->child(0);
    Spread spread;
    for (auto _ : state)
        spread.add(state, timeOf([view, target] { grouptreesite::clickCheckBox(view, target); }));
    state.counters["checked"] = grouptreesite::checkedNodes(view).size();
    spread.report(state);
}

} // namespace

BENCHMARK(BM_Show)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();
BENCHMARK_CAPTURE(BM_Keystroke, letter, Keystroke::Letter)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Keystroke, returnSearches, Keystroke::Return)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Keystroke, clearSearch, Keystroke::ClearSearch)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_CheckClick, area, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_CheckClick, channel, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseManualTime();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
