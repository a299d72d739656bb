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

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using namespace MODULEHost;

namespace {

// A floor plan: outer walls, rooms and a corridor, with room names.
QImage floorPlan()
{
    QImage plan(900, 600, QImage::Format_RGB32);
    plan.fill(QColor(0xF4, 0xF1, 0xEA));
    QPainter p(&plan);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x44, 0x4B, 0x55), 6));
    p.drawRect(20, 20, 860, 560);
    p.setPen(QPen(QColor(0x44, 0x4B, 0x55), 3));
    for (int x : {240, 460, 680})
        p.drawLine(x, 20, x, 250);
    p.drawLine(20, 250, 880, 250);
    p.drawLine(20, 350, 880, 350);
    for (int x : {330, 600})
        p.drawLine(x, 350, x, 580);
    p.setPen(QColor(0x6B, 0x72, 0x7C));
    p.setFont(QFont(QStringLiteral("Sans"), 14));
    const struct
    {
        QRect rect;
        const char *name;
    } rooms[] = {{{20, 20, 220, 230}, "Lobby"},     {{240, 20, 220, 230}, "Office"},
                 {{460, 20, 220, 230}, "Archive"},  {{680, 20, 200, 230}, "Server room"},
                 {{20, 250, 860, 100}, "Corridor"}, {{20, 350, 310, 230}, "Loading bay"},
                 {{330, 350, 270, 230}, "Store"},   {{600, 350, 280, 230}, "Workshop"}};
    for (const auto &room : rooms)
        p.drawText(room.rect, Qt::AlignCenter, QLatin1String(room.name));
    return plan;
}

} // namespace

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
