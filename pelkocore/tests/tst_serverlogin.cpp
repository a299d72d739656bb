// The tab space and the control panel after a real login against the account
// server (the project's fake one on 127.0.0.1).
#include "fakeview.h"
#include "toolviewspace_p.h"

#include <BizPelkoClientLib/BizPelkoClientLibTestHooks.h>
#include <FakeAccountServer.h>
#include <modulehost/controlpanel.h>
#include <modulehost/panelbutton.h>
#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/usermanagercore.h>
#include <uiparts/modalresponder.h>

#include <QTemporaryDir>
#include <QTest>

using PelkoCore::private_impl::ToolViewSpace;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

// Checks which tabs a logged-in user may open when the rights come from a server and not from a
// lambda, as they do in the tab space's own tests. The user core is a singleton, so a login
// outlasts its test. Each test therefore logs in anew with the user it needs.
class tst_ServerLogin : public QObject
{
    Q_OBJECT

private:
    pelko::testsupport::FakeAccountServer m_server;
    QTemporaryDir m_storeDir;

    static DATACore::UserManagerCore *core() { return DATACore::UserManagerCore::instance(); }

    void login(const char *user)
    {
        QVERIFY(core()->AccountLogin(QString::fromLatin1(user), QStringLiteral("secret")));
        QVERIFY(core()->isLoggedIn());
    }

private slots:
    void initTestCase()
    {
        // The client library opens its local store even on the network road:
        // keep it out of the program folder, where the client's own lives.
        QVERIFY(m_storeDir.isValid());
        // Set ahead of the first call to the core, which is what brings the client library into
        // use.
        BizPelkoTestOnly_SetStoreFolder(m_storeDir.path().toLocal8Bit().constData());

        // One role that may run digital matrices and e-maps but not configure points.
        std::string error;
        // The seed holds two kinds of missing right: pointConfig is there with the value false,
        // while storeServer and alarmServer are not there at all. Both kinds must be refused.
        QVERIFY2(m_server.loadSeed(R"({
            "roles": [{"guid": "r1", "name": "Operators", "info": ""}],
            "permissions": [
                {"guid": "p1", "roleguid": "r1", "type": "matrixServer", "value": "true"},
                {"guid": "p2", "roleguid": "r1", "type": "mapServer", "value": "true"},
                {"guid": "p3", "roleguid": "r1", "type": "pointConfig", "value": "false"}]
        })",
                                   &error),
                 error.c_str());
        // The three accounts share password and role and differ in name only, so a different
        // outcome for user management can come from nothing but the name.
        for (const char *user : {"op", "ozmif", "Ozmif"})
            m_server.addAccount(user, "secret", "r1");
        // The server must be listening before its port is handed to the client library.
        QVERIFY(m_server.start());
        // QSKIP in initTestCase() leaves out every test of the class, so a build without network
        // access reports a skip, not a failure.
        if (!core()->ExportInterFace(DATACore::EventReceiver::instance(),
                                     QStringLiteral("127.0.0.1"), short(m_server.port()), true))
            QSKIP("the client library cannot reach an account server in this build");
    }

    void permissionTableAfterServerLogin_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("allowed");
        // For op the result follows the seeded role: flag 5 needs matrixServer, which is true, and
        // opens, while flag 9 needs storeServer, which the role lacks, and does not.
        QTest::newRow("point settings: pointConfig is false") << "op" << 7 << false;
        QTest::newRow("digital matrix: matrixServer") << "op" << 5 << true;
        QTest::newRow("e-map set: mapServer") << "op" << 12 << true;
        QTest::newRow("storage: no storeServer") << "op" << 9 << false;
        QTest::newRow("alarm config: no alarmServer") << "op" << 10 << false;
        QTest::newRow("live view needs nothing") << "op" << 1 << true;
        QTest::newRow("alarm check needs nothing") << "op" << 6 << true;
        QTest::newRow("user management: not the super-user") << "op" << 8 << false;
        QTest::newRow("user management: the super-user") << "ozmif" << 8 << true;
        QTest::newRow("user management: super-user name in another case") << "Ozmif" << 8 << false;
    }
    void permissionTableAfterServerLogin()
    {
        QFETCH(QString, user);
        QFETCH(int, flag);
        QFETCH(bool, allowed);
        login(user.toLatin1().constData());

        // No access provider is set, and that is the point: the login made above has to reach the
        // tab space by itself.
        ToolViewSpace space; // rights from the data center and the default super-user
        space.addToolView(new MODULEHost::ControlPanel);
        space.addToolView(new FakeView(flag));
        ModalResponder responder;
        responder.setDefaultAnswer(1);
        space.slotShowOneTab(MODULEHost::TABFLAG(flag));

        QCOMPARE(space.isShown(flag), allowed);
        QCOMPARE(space.count(), allowed ? 2 : 1);
        // A refusal shows exactly one message box and adds no tab. A permitted view opens without
        // asking anything.
        QCOMPARE(responder.count(ModalRequest::MessageBox), allowed ? 0 : 1);
        if (!allowed) {
            QCOMPARE(responder.last().title, QStringLiteral("Warn"));
            QCOMPARE(responder.last().text,
                     QStringLiteral(
                         "Insufficient permissions,Please contact the system administrator!"));
        }
        // A refused view was never given a parent, so the tab space does not delete it and the
        // test must. A shown one goes with the space.
        if (!space.isShown(flag))
            delete space.toolView(flag);
    }

    void controlPanelShowsEveryTileAfterServerLogin()
    {
        // This user may not open point settings, storage, alarm configuration or user management,
        // yet must see their tiles: rights are checked on opening, not on display.
        login("op");
        MODULEHost::ControlPanel panel;
        panel.resize(1200, 800);
        panel.show();
        // isVisible() is true only if the parents are shown as well, so the panel has to be on the
        // screen before the tiles are counted.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        int visible = 0;
        for (MODULEHost::PanelButton *b : panel.findChildren<MODULEHost::PanelButton *>())
            visible += b->isVisible() ? 1 : 0;
        QCOMPARE(visible, 10);
        QVERIFY(panel.getEventViewrPtr()->isVisible());
        QVERIFY(panel.getAlarmConfigPtr()->isVisible());
    }
};

QTEST_MAIN(tst_ServerLogin)
#include "tst_serverlogin.moc"
