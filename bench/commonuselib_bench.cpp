// The area tree with 1,000 areas x 20 channels in random name order (first
// show with the channel load, a search, checking every area) and the
// check-box table with 10,000 keyed rows (filling it, 1,000 key look-ups,
// deleting 5,000 checked rows), each at half and full size so that the
// growth shows. Runs on the offscreen platform unless another is set.
//
//   build/bin/bench_commonuselib

#include <Pelko_commonUseLib/areatree.h>
#include <Pelko_commonUseLib/tablewidget.h>

#include <pelkodatacenter/userdatacache.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace {

// Drives the area tree and the check-box table through user actions and times them, with the
// registered size reaching each benchmark as state.range(0). The tree benchmarks first write areas
// and channels into the shared UserDataCache, then show a LoadedTree and run events until its
// load-finished hook fires, so the cache has to be filled before the tree is shown. The table
// benchmarks fill a TableWidget with keyed rows directly. Setup and undoing sit before the loop or
// between PauseTiming and ResumeTiming. main creates the QApplication before any benchmark builds
// a widget.
constexpr int kChannelsPerArea = 20;
constexpr int kLookups = 1000;

// Lets the events that building widgets posts (polish, layout) be handled,
// as the event loop does between two user actions.
void settle()
{
    QApplication::sendPostedEvents();
}

// Areas named in random order, each with its channels, in the data center's cache.
void fillCache(int areas)
{
    // The fixed seed gives the same order on every run, so timings of one size stay comparable.
    QRandomGenerator random(7);
    QList<int> order;
    for (int i = 0; i < areas; ++i)
        order << i;
    std::shuffle(order.begin(), order.end(), random);
    QList<RegionInfo> regions;
    QList<RegionChannelInfo> placements;
    for (int i = 0; i < areas; ++i) {
        RegionInfo region;
        region.guid = QStringLiteral("area-%1").arg(i);
        // The guid follows the insertion index while the name follows the shuffled number, so
        // insertion order is not name order. Padding to five digits makes text order equal number
        // order: 42 becomes "Area 00042".
        region.name = QStringLiteral("Area %1").arg(order.at(i), 5, 10, QLatin1Char('0'));
        regions << region;
        for (int c = 0; c < kChannelsPerArea; ++c) {
            RegionChannelInfo placement;
            placement.regionGuid = region.guid;
            placement.channel.channelGuid = QStringLiteral("ch-%1-%2").arg(i).arg(c);
            placement.channel.channelName = QStringLiteral("camera %1-%2").arg(order.at(i)).arg(c);
            placements << placement;
        }
    }
    DATACore::UserDataCache::instance()->setList_region_info(regions);
    DATACore::UserDataCache::instance()->setList_region_channel_info(placements);
}

// A shown channel tree with check boxes and its channels loaded.
class LoadedTree : public COMMONUSELIB::AreaWithChannelTree
{
public:
    LoadedTree() : COMMONUSELIB::AreaWithChannelTree(DATACore::AreaList::EveryArea) {}

    void showAndLoad()
    {
        setTreeItemCheckable(true);
        show();
        // WaitForMoreEvents sleeps until an event arrives instead of spinning. The loop ends only
        // through loadChannelsFinished, and loaded is never set back, so one tree can wait for one
        // load only.
        while (!loaded)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    void search(const QString &text)
    {
        // Both widgets are found by object name, and findChild returns null for an unknown one, so
        // these strings must match the names the tree gives its children.
        findChild<QLineEdit *>(QStringLiteral("searchEdit"))->setText(text);
        findChild<QPushButton *>(QStringLiteral("_searchButton"))->click();
    }
    bool loaded = false;

protected:
    void loadChannelsFinished() override { loaded = true; }
};

void BM_AreaTreeFirstShow(benchmark::State &state)
{
    fillCache(int(state.range(0)));
    std::unique_ptr<LoadedTree> tree;
    for (auto _ : state) {
        state.PauseTiming();
        // The previous tree is destroyed and its posted events are handled while the clock is
        // stopped; otherwise its teardown would count towards the next show.
        tree.reset();
        settle();
        tree = std::make_unique<LoadedTree>();
        state.ResumeTiming();
        tree->showAndLoad(); // includes the 10 ms delay before the channel load
        benchmark::DoNotOptimize(tree->getTreeWidget()->topLevelItemCount());
    }
}

void BM_AreaTreeSearch(benchmark::State &state)
{
    fillCache(int(state.range(0)));
    LoadedTree tree;
    tree.showAndLoad();
    for (auto _ : state) {
        // The numbers below 500 that begin with 1 are 1, 10-19 and 100-199, which is 111 areas or
        // 2,220 channels. Going up to 1,000 areas adds none, so the number of names containing
        // this text is equal at both sizes.
        tree.search(QStringLiteral("camera 1")); // a tenth of the channels and more
        state.PauseTiming();
        // Changes the term again off the clock, so that the next timed search doesn't repeat the
        // one before it.
        tree.search(QString());
        state.ResumeTiming();
    }
}

void BM_AreaTreeCheckAll(benchmark::State &state)
{
    fillCache(int(state.range(0)));
    LoadedTree tree;
    tree.showAndLoad();
    QTreeWidget *items = tree.getTreeWidget();
    for (auto _ : state) {
        for (int i = 0; i < items->topLevelItemCount(); ++i)
            items->topLevelItem(i)->setCheckState(0, Qt::Checked);
        benchmark::DoNotOptimize(tree.getCheckedChannelsGuid(true).size());
        state.PauseTiming();
        // Qt ignores setting a check state that an item already has, so without this untimed reset
        // later iterations would have nothing to change.
        for (int i = 0; i < items->topLevelItemCount(); ++i)
            items->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        state.ResumeTiming();
    }
}

void fillTable(COMMONUSELIB::TableWidget &table, int rows)
{
    // Three headers face two texts per row because column 0 holds the check box, which the delete
    // benchmark reaches through cellWidget(row, 0).
    table.setHeaderViewColumnName({QString(), QStringLiteral("Name"), QStringLiteral("Number")});
    for (int i = 0; i < rows; ++i)
        table.insertBack({QStringLiteral("record %1").arg(i), QString::number(i)},
                         QStringLiteral("key-%1").arg(i), {2});
}

void BM_TableFill(benchmark::State &state)
{
    std::unique_ptr<COMMONUSELIB::TableWidget> table;
    for (auto _ : state) {
        state.PauseTiming();
        table.reset();
        settle();
        table = std::make_unique<COMMONUSELIB::TableWidget>(nullptr, true);
        state.ResumeTiming();
        fillTable(*table, int(state.range(0)));
        benchmark::DoNotOptimize(table->rowCount());
    }
}

void BM_TableKeyLookups(benchmark::State &state)
{
    const int rows = int(state.range(0));
    COMMONUSELIB::TableWidget table(nullptr, true);
    fillTable(table, rows);
    settle();
    // Seeded once outside the loop, so iterations draw different keys but every run draws the same
    // ones. bounded(rows) gives 0 to rows - 1, so each look-up asks for a key that was inserted.
    QRandomGenerator random(11);
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i)
            benchmark::DoNotOptimize(
                table.getRowIndexByKeyValue(QStringLiteral("key-%1").arg(random.bounded(rows))));
    }
}

void BM_TableDeleteCheckedHalf(benchmark::State &state)
{
    const int rows = int(state.range(0));
    std::unique_ptr<COMMONUSELIB::TableWidget> table;
    for (auto _ : state) {
        state.PauseTiming();
        table = std::make_unique<COMMONUSELIB::TableWidget>(nullptr, true);
        fillTable(*table, rows);
        QList<int> order;
        for (int i = 0; i < rows; ++i)
            order << i;
        QRandomGenerator random(13);
        std::shuffle(order.begin(), order.end(), random);
        // The shuffled list holds each row once, so its first half names rows / 2 distinct rows
        // scattered over the table.
        for (int i = 0; i < rows / 2; ++i)
            qobject_cast<QCheckBox *>(table->cellWidget(order.at(i), 0))->setChecked(true);
        settle();
        state.ResumeTiming();
        table->deleteCheckedRows();
        // Subtracting the rounded-down half also holds for odd sizes: of 5 rows, 2 are checked and
        // 3 remain.
        if (table->rowCount() != rows - rows / 2)
            state.SkipWithError("wrong rows left");
    }
}

} // namespace

BENCHMARK(BM_AreaTreeFirstShow)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AreaTreeSearch)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AreaTreeCheckAll)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TableFill)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TableKeyLookups)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TableDeleteCheckedHalf)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char **argv)
{
    // The platform plugin is chosen while QApplication is constructed, so the variable must be set
    // before that. A variable set to an empty value counts as unset here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
