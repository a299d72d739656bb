// The live view against the fake account server, logged in as a role that may
// watch one area of two, as the super user and with nobody logged in (a local
// login): its camera tree and the saved views it opens.

#include <modulehost/cameratree.h>
#include <modulehost/playerviewcore.h>
#include <modulehost/playerviewtree.h>

#include "arearightsserver.h"

#include <playercalllog.h>
#include <streamview/streamview_sim.h>
#include <uiparts/modalresponder.h>

#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace MODULEHost;
using Login = AreaRightsServer::Login;

class tst_LiveViewServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { PlayerViewCore::release(); }

    void cameraTreeListsTheRolesAreas_data() { AreaRightsServer::addLoginRows(); }
    void cameraTreeListsTheRolesAreas();
    void savedViewOpensOnlyTheRolesChannels_data() { AreaRightsServer::addLoginRows(); }
    void savedViewOpensOnlyTheRolesChannels();

private:
    AreaRightsServer m_server;
    QString m_view;
};

void tst_LiveViewServer::initTestCase()
{
    PlayerSim_Reset();
    QVERIFY(m_server.start());
    // A camera placed in no area.
    QVERIFY(m_server.addCameraOfNoArea());
    QVERIFY(m_server.loginAs(AreaRightsServer::SuperUser));
    // A view saved with a camera of each area, in windows 1 and 2, and the
    // camera of no area in window 3.
    auto *core = AreaRightsServer::core();
    QVERIFY(core->AddView(QStringLiteral("Front"), 4));
    for (const UViewInfo &view : core->GetView(QString())) {
        if (view.name == QLatin1String("Front"))
            m_view = view.guid;
    }
    QVERIFY(!m_view.isEmpty());
    QVERIFY(core->AddViewChannel(m_view, QLatin1String(AreaRightsServer::GateCamera), 1));
    QVERIFY(core->AddViewChannel(m_view, QLatin1String(AreaRightsServer::RampCamera), 2));
    QVERIFY(core->AddViewChannel(m_view, QLatin1String(AreaRightsServer::SideCamera), 3));
}

void tst_LiveViewServer::cameraTreeListsTheRolesAreas()
{
    QFETCH(Login, who);
    QVERIFY(m_server.loginAs(who));
    CameraTree tree;
    tree.attachToDataCenter();
    const QString entrance = QStringLiteral("Entrance(Gate camera,Lobby camera)");
    QCOMPARE(AreaRightsServer::shownTree(tree.treeWidget()),
             who == Login::Operator ? entrance
                                    : entrance + QStringLiteral(" Parking(Ramp camera)"));
}

void tst_LiveViewServer::savedViewOpensOnlyTheRolesChannels()
{
    QFETCH(Login, who);
    QVERIFY(m_server.loginAs(who));
    UI_PARTS::ModalResponder responder;
    PlayerViewTree tree;
    PlayerSim_ClearCallLog();
    tree.slotItemClicked(tree.viewNode(m_view), 0);
    QStringList connects = callLog(QStringLiteral("Connect"));
    connects.sort();
    QStringList expected{QStringLiteral("Connect N1000001 1 window 1")};
    // The super user's role holds every area and a local login withholds
    // nothing: the camera of no area opens too.
    if (who != Login::Operator)
        expected << QStringLiteral("Connect N1000004 1 window 3")
                 << QStringLiteral("Connect V2000003 1 window 2");
    QCOMPARE(connects, expected);
    QCOMPARE(tree.getCurrentViewInfo().guid, m_view);
}

QTEST_MAIN(tst_LiveViewServer)
#include "tst_liveview_server.moc"
