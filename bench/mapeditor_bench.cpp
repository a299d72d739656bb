// The map editor in a program folder of its own, over a data-center cache of
// 5,000 areas (names in scrambled order, 10% with a 320 x 240 picture, two
// channels placed in each) and one area with a 1920 x 1080 picture and 2,000
// points, against the same at half size (2,500 areas, 1,000 points). The two
// sizes share one map database, as the editor reads it at start.
//
// BM_BuildTree: constructing the area tree, which lists and sorts the areas
// and shows the last one. BM_ShowArea: showing the big area in a 800 x 600
// map view through to its first paint. Every iteration measures both sizes,
// alternating which goes first, each on a trimmed heap with the data center
// holding that size only; the counters give each size's time and peak memory
// growth, the full/half ratio's min/median/max and the load average.
//
//   build/bin/bench_mapeditor --benchmark_repetitions=5

#include <modulehost/mapoper.h>
#include <modulehost/mapscene.h>
#include <modulehost/maptree.h>
#include <modulehost/mapview.h>

#include <pelkodatacenter/userdatacache.h>

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmapCache>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using MODULEHost::MapOper;
using MODULEHost::MapTree;
using MODULEHost::MapView;

namespace {

constexpr int FullAreas = 5000;
constexpr int FullPoints = 2000;
constexpr int PictureEvery = 10; // 10% of the areas have a picture
constexpr int ChannelsPerArea = 2;

struct Size
{
    QList<RegionInfo> regions;
    QList<RegionChannelInfo> placements;
    QString bigArea;
};

Size sizes[2]; // half, full

// Areas and points of one size, written into the map database and its folder.
Size makeSize(int areas, int points, QSqlDatabase &db)
{
    const QString prefix = QStringLiteral("s%1-").arg(areas);
    const QImage small = [] {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image;
    }();
    Size size;
    QSqlQuery map(db);
    map.prepare(QStringLiteral("insert into mapInfo values (?, 'png', 1)"));
    for (int a = 0; a < areas; ++a) {
        RegionInfo region;
        region.guid = prefix + QStringLiteral("area-%1").arg(a);
        region.name = QStringLiteral("Area %1").arg((a * 7919) % areas, 5, 10, QLatin1Char('0'));
        size.regions << region;
        for (int c = 0; c < ChannelsPerArea; ++c) {
            RegionChannelInfo placement;
            placement.regionGuid = region.guid;
            placement.channel.channelGuid = region.guid + QStringLiteral("-ch-%1").arg(c);
            placement.channel.channelName = QStringLiteral("Cam %1-%2").arg(a).arg(c);
            size.placements << placement;
        }
        if (a % PictureEvery == PictureEvery - 1) {
            small.save(QStringLiteral("electroicMap/%1.png").arg(region.guid));
            map.addBindValue(region.guid);
            map.exec();
        }
    }
    size.bigArea = prefix + QStringLiteral("big");
    QImage big(1920, 1080, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    big.save(QStringLiteral("electroicMap/%1.png").arg(size.bigArea));
    map.addBindValue(size.bigArea);
    map.exec();
    QSqlQuery point(db);
    point.prepare(QStringLiteral("insert into pointInfo values (?, ?, ?, ?, ?)"));
    for (int p = 0; p < points; ++p) {
        RegionChannelInfo placement;
        placement.regionGuid = size.bigArea;
        placement.channel.channelGuid = size.bigArea + QStringLiteral("-ch-%1").arg(p);
        placement.channel.channelName = QStringLiteral("Big cam %1").arg(p);
        size.placements << placement;
        point.addBindValue(placement.channel.channelGuid + QStringLiteral("-point"));
        point.addBindValue(placement.channel.channelGuid);
        point.addBindValue(size.bigArea);
        point.addBindValue((p * 37) % 1900);
        point.addBindValue((p * 53) % 1060);
        point.exec();
    }
    return size;
}

// Fills the program folder before the store first opens it.
void prepareFolder()
{
    QDir().mkpath(QStringLiteral("electroicMap"));
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(QStringLiteral("electroicMap/electroicMap.db"));
        db.open();
        QSqlQuery(db).exec(QStringLiteral(
            "create table mapInfo ( areasUid text PRIMARY KEY, mapSuffix text, hasMap bool)"));
        QSqlQuery(db).exec(
            QStringLiteral("create table pointInfo( channelPointUid text PRIMARY KEY, channelUid "
                           "text, areasUid text, posX int, posY int)"));
        db.transaction();
        sizes[0] = makeSize(FullAreas / 2, FullPoints / 2, db);
        sizes[1] = makeSize(FullAreas, FullPoints, db);
        db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

void useSize(const Size &size)
{
    auto *cache = DATACore::UserDataCache::instance();
    cache->setList_region_info(size.regions);
    cache->setList_region_channel_info(size.placements);
}

double seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// Runs `step` for half and full size in alternating order; `step` times its
// own measured part. Reports each side's time and peak growth, and the ratio.
void measureBothSizes(benchmark::State &state, const std::function<double(const Size &)> &step)
{
    benchsupport::measureHalfAndFull(
        state, [](int side) { useSize(sizes[side]); }, [&](int side) { return step(sizes[side]); });
}

void BM_BuildTree(benchmark::State &state)
{
    measureBothSizes(state, [](const Size &size) {
        const auto start = std::chrono::steady_clock::now();
        auto tree = std::make_unique<MapTree>();
        const double elapsed = seconds(std::chrono::steady_clock::now() - start);
        if (tree->treeWidget()->topLevelItemCount() != size.regions.size())
            std::fprintf(stderr, "the tree lists %d areas\n",
                         tree->treeWidget()->topLevelItemCount());
        return elapsed;
    });
}

void BM_ShowArea(benchmark::State &state)
{
    MapView view;
    view.resize(800, 600);
    view.show();
    measureBothSizes(state, [&view](const Size &size) {
        MapOper *store = MapOper::instance();
        store->showAreaMap(QStringLiteral("elsewhere"));
        // Both sizes read their picture from the file, not from Qt's cache.
        QPixmapCache::clear();
        const auto start = std::chrono::steady_clock::now();
        store->showAreaMap(size.bigArea);
        view.viewport()->repaint();
        const double elapsed = seconds(std::chrono::steady_clock::now() - start);
        const int points = store->scene()->items().size() - 1;
        if (points != size.placements.size() - size.regions.size() * ChannelsPerArea)
            std::fprintf(stderr, "the area shows %d points\n", points);
        return elapsed;
    });
}

} // namespace

BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ShowArea)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir program;
    if (!program.isValid() || !QDir::setCurrent(program.path()))
        return 1;
    prepareFolder();
    MapOper::instance();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak resident set: %.1f MiB\n", double(benchsupport::peakRssKiB()) / 1024.0);
    QDir::setCurrent(QDir::tempPath());
    return 0;
}
