// Shows the map editor's tool view over the store beside the client libraries
// (the sample installation of scripts/client.sh: BIZPELKO.db in build/bin),
// with a drawn floor plan and a point per channel for the first area that has
// channels, in a program folder of its own, and saves screenshots:
//   mapeditor_preview <output folder> [zh_cn]
// writes mapeditor_view.png (the "Map View" tab with a channel's linked video
// open), mapeditor_set.png (the "Map Set" tab with a point selected) and
// mapeditor_set_nomap.png (the "Map Set" tab on an area without a picture)
// (whole screen; run under a real or virtual X server:
// xvfb-run -a build/bin/mapeditor_preview /tmp/shots).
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

using namespace MODULEHost;

namespace {

void shoot(const QString &file)
{
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTranslator translator;
    const QString out = dialogtest::startPreview(argc, argv, translator);
    PARSERCFG::SystemConfig::instance()->initStyleSheet();
    auto *core = DATACore::UserManagerCore::instance();
    if (!core->ExportInterFace(DATACore::EventReceiver::instance(), QString(), 0, false) ||
        !core->getCacheFromSDK()) {
        std::fprintf(stderr, "the local store did not open\n");
        return 1;
    }
    // The editor keeps its pictures and points in the current folder.
    QTemporaryDir program;
    if (!program.isValid() || !QDir::setCurrent(program.path()))
        return 1;

    QString area;
    QList<DeviceChancelInfo> channels;
    for (const RegionInfo &region : core->GetOneRegion(QString())) {
        channels = core->getChannelInfoByAreaGuid(region.guid);
        if (!channels.isEmpty()) {
            area = region.guid;
            break;
        }
    }
    if (area.isEmpty()) {
        std::fprintf(stderr, "the store has no area with channels\n");
        return 1;
    }
    // More cameras for the area, in the data center's cache only (the store
    // stays as it is): the channels of the other devices.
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
    MapOper *store = MapOper::instance();
    floorPlan().save(program.filePath(QStringLiteral("plan.png")));
    if (!store->addMap(program.filePath(QStringLiteral("plan.png")), area))
        return 1;
    store->showAreaMap(area);
    // The first channels get points in rooms; the last stays in the list.
    const QPointF spots[] = {{130, 200}, {570, 60}, {840, 60}, {120, 540}, {740, 470}};
    const int placed = qMin(int(std::size(spots)), qMax(1, channels.size() - 1));
    for (int c = 0; c < placed; ++c)
        store->addChannelPoint(spots[c], channels[c].channelGuid);

    ElectroicMap view;
    view.resize(1400, 820);
    view.move(20, 20);
    view.show();
    auto *tabs = view.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    // The trees made their last area current; choose the one with the plan
    // (every map tree follows).
    QTreeWidget *areas = view.findChild<MapTree *>()->treeWidget();
    for (int i = 0; i < areas->topLevelItemCount(); ++i) {
        if (areas->topLevelItem(i)->data(0, NodeGuidRole).toString() == area)
            areas->setCurrentItem(areas->topLevelItem(i));
    }
    for (MapView *map : view.findChildren<MapView *>())
        map->centerOnMap();
    const QString first = channels.first().channelGuid;
    // A double click on the first point opens its linked video.
    QTimer::singleShot(600, &view, [store, first] { store->sendChannelPointDoubleClicked(first); });
    QTimer::singleShot(2600, &view, [&] {
        shoot(out + QStringLiteral("/mapeditor_view.png"));
        tabs->setCurrentIndex(1);
        for (QGraphicsItem *item : store->scene()->items()) {
            auto *point = dynamic_cast<MapPoint *>(item);
            if (point && point->channelUid() == first)
                point->setSelected(true);
        }
    });
    QTimer::singleShot(4000, &view, [&] {
        shoot(out + QStringLiteral("/mapeditor_set.png"));
        // An area without a picture offers only "Add Map".
        for (int i = 0; i < areas->topLevelItemCount(); ++i) {
            if (areas->topLevelItem(i)->data(0, NodeGuidRole).toString() != area)
                areas->setCurrentItem(areas->topLevelItem(i));
        }
    });
    QTimer::singleShot(5000, &view, [&] {
        shoot(out + QStringLiteral("/mapeditor_set_nomap.png"));
        view.close();
        QCoreApplication::quit();
    });
    const int result = app.exec();
    QDir::setCurrent(QDir::tempPath());
    return result;
}
