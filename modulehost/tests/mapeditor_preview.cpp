// Shows the map editor's tool view over the store beside the client libraries
// (the sample installation of scripts/client.sh: BIZPELKO.db in build/bin).
//
//   mapeditor_preview <folder> [zh_cn]
// opens the editor for use by hand until its window is closed. The editor
// keeps its pictures and points in <folder>/electroicMap, so what was done is
// there again at the next start. The first area that has channels, when it
// has no picture at the start, gets a drawn floor plan and a point for most
// of its channels; <folder> also holds pictures to add or replace with:
// plan.png (900 x 600) and plan-large.png (1800 x 1200).
//
//   mapeditor_preview --screenshots <output folder> [zh_cn]
// does the same in a program folder of its own and saves screenshots, then
// quits: mapeditor_view.png (the "Map View" tab with a channel's linked video
// open), mapeditor_set.png (the "Map Set" tab with a point selected) and
// mapeditor_set_nomap.png (the "Map Set" tab on an area without a picture).
//
// Both need a real or virtual X server; the screenshots are of the whole
// screen: xvfb-run -a build/bin/mapeditor_preview --screenshots /tmp/shots
#include <modulehost/electroicmap.h>
#include <modulehost/mapoper.h>
#include <modulehost/mapscene.h>
#include <modulehost/maptree.h>
#include <modulehost/mapview.h>
#include <modulehost/treenodeitem.h>

#include <cfgparser/systemconfig.h>
#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/userdatacache.h>
#include <pelkodatacenter/usermanagercore.h>

#include "dialogtest.h"
#include "floorplan.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>

#include <cstdio>
#include <iterator>
#include <memory>

using namespace MODULEHost;

namespace {

void shoot(const QString &file)
{
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

// The first area that has channels, with up to eight: the channels of the
// other devices join it, in the data center's cache only (the store stays as
// it is). Empty when no area has channels.
QString sampleArea(QList<DeviceChancelInfo> &channels)
{
    auto *core = DATACore::UserManagerCore::instance();
    QString area;
    for (const RegionInfo &region : core->GetOneRegion(QString())) {
        channels = core->getChannelInfoByAreaGuid(region.guid);
        if (!channels.isEmpty()) {
            area = region.guid;
            break;
        }
    }
    if (area.isEmpty())
        return area;
    auto *cache = DATACore::UserDataCache::instance();
    QList<RegionChannelInfo> placements = cache->list_region_channel_info();
    for (const UDeviceInfo &device : core->GetDevice(QString())) {
        for (const DeviceChancelInfo &channel : core->getDevChannelInfo(device.guid)) {
            if (channels.size() >= 8)
                break;
            if (!channels.contains(channel)) {
                placements << RegionChannelInfo{area, channel};
                channels << channel;
            }
        }
    }
    cache->setList_region_channel_info(placements);
    return area;
}

// The floor plan with a point for each channel but the last, which stays in
// the list to be dragged: the points sit in the rooms, clear of the names.
bool placeSample(const QString &area, const QList<DeviceChancelInfo> &channels)
{
    MapOper *store = MapOper::instance();
    if (!store->addMap(QDir::current().filePath(QStringLiteral("plan.png")), area))
        return false;
    store->showAreaMap(area);
    const QPointF spots[] = {{130, 200}, {570, 60}, {840, 60}, {120, 540}, {740, 540}};
    const int placed = qMin(int(std::size(spots)), qMax(1, channels.size() - 1));
    for (int c = 0; c < placed; ++c)
        store->addChannelPoint(spots[c], channels[c].channelGuid);
    return true;
}

// Makes the area current in every area tree of the view.
void chooseArea(ElectroicMap &view, const QString &area, bool theOne)
{
    QTreeWidget *areas = view.findChild<MapTree *>()->treeWidget();
    for (int i = 0; i < areas->topLevelItemCount(); ++i) {
        const bool isIt = areas->topLevelItem(i)->data(0, NodeGuidRole).toString() == area;
        if (isIt == theOne)
            areas->setCurrentItem(areas->topLevelItem(i));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool screenshots = argc > 1 && QByteArray(argv[1]) == "--screenshots";
    if (screenshots) {
        --argc;
        ++argv;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: mapeditor_preview [--screenshots] <folder> [zh_cn]\n");
        return 2;
    }
    QTranslator translator;
    const QString folder = dialogtest::startPreview(argc, argv, translator);
    PARSERCFG::SystemConfig::instance()->initStyleSheet();
    auto *core = DATACore::UserManagerCore::instance();
    if (!core->ExportInterFace(DATACore::EventReceiver::instance(), QString(), 0, false) ||
        !core->getCacheFromSDK()) {
        std::fprintf(stderr, "the local store did not open\n");
        return 1;
    }
    // The editor keeps its pictures and points in the current folder: the
    // given one by hand, one of its own for the screenshots.
    std::unique_ptr<QTemporaryDir> own;
    if (screenshots)
        own = std::make_unique<QTemporaryDir>();
    const QString program = own ? own->path() : folder;
    if ((own && !own->isValid()) || !QDir::setCurrent(program))
        return 1;
    const QImage plan = floorPlan();
    plan.save(QStringLiteral("plan.png"));
    plan.scaled(plan.size() * 2).save(QStringLiteral("plan-large.png"));

    QList<DeviceChancelInfo> channels;
    const QString area = sampleArea(channels);
    if (area.isEmpty()) {
        std::fprintf(stderr, "the store has no area with channels\n");
        return 1;
    }
    MapOper *store = MapOper::instance();
    if (!store->areaMapInfo(area).hasMap && !placeSample(area, channels))
        return 1;

    ElectroicMap view;
    view.setWindowTitle(view.displayName());
    view.resize(1400, 820);
    view.move(20, 20);
    view.show();
    // The trees made their last area current; choose the one with the plan.
    chooseArea(view, area, true);
    for (MapView *map : view.findChildren<MapView *>())
        map->centerOnMap();
    if (!screenshots) {
        std::printf("The map editor keeps its pictures and points in %s/electroicMap.\n",
                    qPrintable(program));
        const int result = app.exec();
        QDir::setCurrent(QDir::tempPath());
        return result;
    }

    auto *tabs = view.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    const QString first = channels.first().channelGuid;
    // A double click on the first point opens its linked video.
    QTimer::singleShot(600, &view, [store, first] { store->sendChannelPointDoubleClicked(first); });
    QTimer::singleShot(2600, &view, [&] {
        shoot(folder + QStringLiteral("/mapeditor_view.png"));
        tabs->setCurrentIndex(1);
        for (QGraphicsItem *item : store->scene()->items()) {
            auto *point = dynamic_cast<MapPoint *>(item);
            if (point && point->channelUid() == first)
                point->setSelected(true);
        }
    });
    QTimer::singleShot(4000, &view, [&] {
        shoot(folder + QStringLiteral("/mapeditor_set.png"));
        // An area without a picture offers only "Add Map".
        chooseArea(view, area, false);
    });
    QTimer::singleShot(5000, &view, [&] {
        shoot(folder + QStringLiteral("/mapeditor_set_nomap.png"));
        view.close();
        QCoreApplication::quit();
    });
    const int result = app.exec();
    QDir::setCurrent(QDir::tempPath());
    return result;
}
