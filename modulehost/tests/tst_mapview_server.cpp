// The map editor's view page against the fake account server: Entrance's
// picture carries a point of the Gate camera and one of the Lobby camera, both
// placed when the cameras lay in Entrance. The Gate camera has since moved to
// Parking, which the operator's role may not watch: his map neither draws nor
// plays its point, and keeps its row; the super user's and a local login's
// still do.

#include <modulehost/electroicmapviewpage.h>
#include <modulehost/mapoper.h>
#include <modulehost/mapscene.h>
#include <modulehost/mapview.h>

#include "arearightsserver.h"

#include <playercalllog.h>
#include <streamview/streamview_sim.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace MODULEHost;
using Login = AreaRightsServer::Login;

namespace {

const QString Entrance = QLatin1String(AreaRightsServer::Entrance);
const QString Parking = QLatin1String(AreaRightsServer::Parking);
const QString GateCamera = QLatin1String(AreaRightsServer::GateCamera);
const QString LobbyCamera = QLatin1String(AreaRightsServer::LobbyCamera);

MapPoint *pointOf(const QString &channelGuid)
{
    for (QGraphicsItem *item : MapOper::instance()->scene()->items()) {
        auto *point = dynamic_cast<MapPoint *>(item);
        if (point && point->channelUid() == channelGuid)
            return point;
    }
    return nullptr;
}

} // namespace

class tst_MapViewServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { QDir::setCurrent(QDir::tempPath()); }

    void aPointOfAChannelMovedToAWithheldAreaIsNeitherDrawnNorPlayed_data()
    {
        AreaRightsServer::addLoginRows();
    }
    void aPointOfAChannelMovedToAWithheldAreaIsNeitherDrawnNorPlayed();

private:
    // The channels of the dialog that a double click on the point, through
    // the window, opened; empty when none opened.
    QStringList playedByDoubleClick(ElectroicMapViewPage &page, MapPoint *point);

    QTemporaryDir m_program;
    AreaRightsServer m_server;
};

void tst_MapViewServer::initTestCase()
{
    // The editor keeps its folder and database in the program folder.
    QVERIFY(m_program.isValid() && QDir::setCurrent(m_program.path()));
    PlayerSim_Reset();
    QVERIFY(m_server.start());
    QVERIFY(m_server.loginAs(AreaRightsServer::SuperUser));

    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString file = m_program.filePath(QStringLiteral("entrance.png"));
    QVERIFY(picture.save(file, "PNG"));
    MapOper *store = MapOper::instance();
    QVERIFY(store->addMap(file, Entrance));
    QVERIFY(store->showAreaMap(Entrance));
    store->addChannelPoint(QPointF(60, 60), GateCamera);
    store->addChannelPoint(QPointF(120, 80), LobbyCamera);
    QCOMPARE(store->pointChannelUids(Entrance), (QStringList{GateCamera, LobbyCamera}));

    // The Gate camera moves to Parking, as another client would move it.
    auto *core = AreaRightsServer::core();
    QVERIFY(core->DeleteRegionChannel(Entrance, GateCamera));
    QVERIFY(core->AddRegionChannel(Parking, GateCamera, QStringLiteral("Gate camera")));
}

void tst_MapViewServer::aPointOfAChannelMovedToAWithheldAreaIsNeitherDrawnNorPlayed()
{
    QFETCH(Login, who);
    // Each login reads the records afresh, the move included.
    QVERIFY(m_server.loginAs(who));
    const bool watches = who != Login::Operator;
    MapOper *store = MapOper::instance();
    store->setEditMode(0);
    ElectroicMapViewPage page;
    page.resize(796, 562);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(store->showAreaMap(Entrance));
    page.findChild<MapView *>(QStringLiteral("mapView"))->centerOnMap();

    QCOMPARE(pointOf(GateCamera) != nullptr, watches);
    QVERIFY(pointOf(LobbyCamera));
    // The row stays: the point shows again where it may be watched.
    QCOMPARE(store->pointChannelUids(Entrance), (QStringList{GateCamera, LobbyCamera}));

    if (watches) {
        QCOMPARE(playedByDoubleClick(page, pointOf(GateCamera)),
                 QStringList{QStringLiteral("Connect N1000001 1 window 1")});
    } else {
        // A double click that reached the page all the same (the point drawn
        // before the move reached this client) plays nothing.
        PlayerSim_ClearCallLog();
        store->sendChannelPointDoubleClicked(GateCamera);
        QVERIFY(page.findChildren<LinkChannelViewDlg *>().isEmpty());
        QVERIFY(page.currentChannelUid().isEmpty());
        QCOMPARE(callLog(QStringLiteral("Connect")), QStringList());
    }
    // The Lobby camera, still in Entrance, plays for every login.
    QCOMPARE(playedByDoubleClick(page, pointOf(LobbyCamera)),
             QStringList{QStringLiteral("Connect N1000001 2 window 1")});
}

QStringList tst_MapViewServer::playedByDoubleClick(ElectroicMapViewPage &page, MapPoint *point)
{
    if (!point)
        return {QStringLiteral("no point")};
    PlayerSim_ClearCallLog();
    auto *map = page.findChild<MapView *>(QStringLiteral("mapView"));
    QWidget *viewport = map->viewport();
    const QPoint at = viewport->mapTo(&page, map->mapFromScene(point->scenePos()));
    QTest::mouseDClick(page.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    const QList<LinkChannelViewDlg *> dialogs = page.findChildren<LinkChannelViewDlg *>();
    if (dialogs.size() != 1 || page.currentChannelUid() != point->channelUid())
        return {};
    return callLog(QStringLiteral("Connect"));
}

QTEST_MAIN(tst_MapViewServer)
#include "tst_mapview_server.moc"
