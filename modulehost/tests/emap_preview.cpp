// Shows the map editor's area tree beside its map view, over a drawn floor
// plan with channel points, in a program folder of its own, and saves a
// screenshot:
//   emap_preview <output folder>
// writes emap.png (whole screen; run under a real or virtual X server:
// xvfb-run -a build/bin/emap_preview /tmp/shots).
#include <modulehost/mapoper.h>
#include <modulehost/mapscene.h>
#include <modulehost/maptree.h>
#include <modulehost/mapview.h>
#include <modulehost/treenodeitem.h>

#include <cfgparser/systemconfig.h>
#include <pelkodatacenter/userdatacache.h>

#include "floorplan.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using namespace MODULEHost;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString out =
        argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath() : QDir::currentPath();
    QDir().mkpath(out);
    PARSERCFG::SystemConfig::instance()->initStyleSheet();
    QTemporaryDir program;
    if (!program.isValid() || !QDir::setCurrent(program.path()))
        return 1;

    // The data center as a login leaves it: areas and the channels placed in them.
    const QStringList names{QStringLiteral("Warehouse"), QStringLiteral("Car park"),
                            QString::fromUtf8("东门"),   QStringLiteral("Annex"),
                            QStringLiteral("Canteen"),   QStringLiteral("Warehouse")};
    QList<RegionInfo> regions;
    for (int i = 0; i < names.size(); ++i)
        regions << RegionInfo{QStringLiteral("area-%1").arg(i), QString(), names[i], 0, QString()};
    const QString shown = regions[0].guid;
    QList<RegionChannelInfo> placements;
    const QStringList cameras{QStringLiteral("Lobby door"),  QStringLiteral("Archive"),
                              QStringLiteral("Server rack"), QStringLiteral("Dock 1"),
                              QStringLiteral("Dock 2"),      QStringLiteral("Workshop")};
    for (int c = 0; c < cameras.size(); ++c) {
        DeviceChancelInfo channel;
        channel.channelGuid = QStringLiteral("ch-%1").arg(c);
        channel.channelName = cameras[c];
        channel.channelNum = c + 1;
        placements << RegionChannelInfo{shown, channel};
    }
    auto *cache = DATACore::UserDataCache::instance();
    cache->setList_region_info(regions);
    cache->setList_region_channel_info(placements);

    MapOper *store = MapOper::instance();
    floorPlan().save(program.filePath(QStringLiteral("plan.png")));
    store->addMap(program.filePath(QStringLiteral("plan.png")), shown);
    store->showAreaMap(shown);
    const QPointF spots[] = {{130, 200}, {570, 60}, {840, 60}, {120, 540}, {260, 540}, {740, 470}};
    for (int c = 0; c < cameras.size(); ++c)
        store->addChannelPoint(spots[c], placements[c].channel.channelGuid);

    QWidget window;
    window.setWindowTitle(QStringLiteral("E-Map"));
    auto *row = new QHBoxLayout(&window);
    auto *tree = new MapTree;
    auto *view = new MapView;
    row->addWidget(tree, 1);
    row->addWidget(view, 3);
    window.resize(1100, 620);
    window.move(40, 40);
    window.show();
    // The tree made the last area current; choose the one with the plan.
    for (int i = 0; i < tree->treeWidget()->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tree->treeWidget()->topLevelItem(i);
        if (item->data(0, NodeGuidRole).toString() == shown)
            tree->treeWidget()->setCurrentItem(item);
    }
    view->centerOnMap();

    QTimer::singleShot(800, &window, [&] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/emap.png"));
        window.close();
    });
    const int result = app.exec();
    QDir::setCurrent(QDir::tempPath());
    return result;
}
