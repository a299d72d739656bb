#pragma once

// The fake account server seeded for the pages that list only the logged-in
// role's areas, with the data center bound to it on an ephemeral port:
//
//   "Entrance" (area-entrance): "Gate camera" (ch-gate, N1000001 channel 1)
//                               "Lobby camera" (ch-lobby, N1000001 channel 2)
//   "Parking"  (area-parking):  "Ramp camera" (ch-ramp, V2000003 channel 1)
//
// The operator's role holds the Video right and the Alarm right on Entrance
// only; the super user's role holds both rights on both areas. The client
// library keeps its local store in a folder of the test's own.
//
//   AreaRightsServer server;
//   QVERIFY(server.start());                        // in initTestCase
//   QVERIFY(server.loginAs(AreaRightsServer::Operator));
//
// A table test of the three logins: addLoginRows() in the _data function,
// then QFETCH(AreaRightsServer::Login, who) and loginAs(who).
//
// start(Areas::None) seeds a new installation instead: the same roles,
// accounts, devices and channels, but no area, so no placement and no grant.
// addCameraOfNoArea() adds "Side camera" (ch-side, N1000004 channel 1), a
// camera placed in no area.

#include <FakeAccountServer.h>

#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/usermanagercore.h>

#include <BizPelkoClientLib/BizPelkoClientLibTestHooks.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <string>

class AreaRightsServer
{
public:
    static constexpr const char *Operator = "operator";
    static constexpr const char *SuperUser = "ozmif";
    static constexpr const char *Password = "secret";

    static constexpr const char *Entrance = "area-entrance";
    static constexpr const char *Parking = "area-parking";
    static constexpr const char *GateCamera = "ch-gate";
    static constexpr const char *LobbyCamera = "ch-lobby";
    static constexpr const char *RampCamera = "ch-ramp";
    static constexpr const char *SideCamera = "ch-side";

    // The operator, the super user, or nobody logged in (as after a local
    // login, with the records the super user fetched).
    enum class Login { Operator, SuperUser, Nobody };
    enum class Areas { Seeded, None };

    ~AreaRightsServer() { BizPelkoTestOnly_SetStoreFolder(nullptr); }

    // Seeds and starts the server and binds the data center to it; once per
    // test program, as the data center binds once.
    bool start(Areas areas = Areas::Seeded)
    {
        if (!m_store.isValid() || !m_server.loadSeed(recordsSeed()) ||
            (areas == Areas::Seeded && !m_server.loadSeed(areasSeed())) || !m_server.start())
            return false;
        BizPelkoTestOnly_SetStoreFolder(QFile::encodeName(m_store.path()).constData());
        DATACore::EventReceiver::instance()->setTimeOutMs(5000);
        return core()->ExportInterFace(DATACore::EventReceiver::instance(),
                                       QStringLiteral("127.0.0.1"), short(m_server.port()), true);
    }

    // The device "Side Door" and its camera, placed in no area; fetched at
    // the next login.
    bool addCameraOfNoArea()
    {
        return m_server.loadSeed(R"({
 "devices": [{"guid": "dev-side", "devnum": "N1000004", "name": "Side Door", "type": 2,
              "ip": "192.168.1.67", "port": 8000, "count": 1, "usr": "admin", "pwd": "admin"}],
 "channels": [{"changuid": "ch-side", "channame": "Side camera", "devguid": "dev-side",
               "channum": 1, "devnum": "N1000004"}]
})");
    }

    // Logs out whoever is logged in, logs the user in and fetches the
    // records, as the client does after its login.
    bool loginAs(const char *user)
    {
        return logout() &&
               core()->AccountLogin(QString::fromLatin1(user), QString::fromLatin1(Password)) &&
               core()->getCacheFromSDK();
    }

    // Nobody logged in, as after a local login; the records stay.
    bool logout() { return !core()->isLoggedIn() || core()->AccountLogout(); }

    bool loginAs(Login who)
    {
        return loginAs(who == Login::Operator ? Operator : SuperUser) &&
               (who != Login::Nobody || logout());
    }

    // The column "who" and a row for each login.
    static void addLoginRows()
    {
        QTest::addColumn<Login>("who");
        QTest::newRow("operator") << Login::Operator;
        QTest::newRow("super user") << Login::SuperUser;
        QTest::newRow("local login") << Login::Nobody;
    }

    pelko::testsupport::FakeAccountServer &server() { return m_server; }
    static DATACore::UserManagerCore *core() { return DATACore::UserManagerCore::instance(); }

    // What a tree shows: its items that are not hidden, as "text" or, with
    // children shown, "text(child,child)", joined with ' '.
    static QString shownTree(const QTreeWidget *tree)
    {
        QStringList items;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (!tree->topLevelItem(i)->isHidden())
                items << shownItem(tree->topLevelItem(i));
        }
        return items.join(QLatin1Char(' '));
    }

private:
    static QString shownItem(const QTreeWidgetItem *item)
    {
        QStringList children;
        for (int i = 0; i < item->childCount(); ++i) {
            if (!item->child(i)->isHidden())
                children << shownItem(item->child(i));
        }
        return children.isEmpty() ? item->text(0)
                                  : item->text(0) + QLatin1Char('(') +
                                        children.join(QLatin1Char(',')) + QLatin1Char(')');
    }

    // The roles, accounts, devices and their channels.
    static std::string recordsSeed()
    {
        return R"({
 "roles": [{"guid": "role-operators", "name": "Operators", "info": ""},
           {"guid": "52607713", "name": "Administrators", "info": ""}],
 "accounts": [{"usr": "operator", "password": "secret", "roleguid": "role-operators"},
              {"usr": "ozmif", "password": "secret", "roleguid": "52607713"}],
 "devices": [
  {"guid": "dev-gate", "devnum": "N1000001", "name": "Front Gate", "type": 2,
   "ip": "192.168.1.64", "port": 8000, "count": 2, "usr": "admin", "pwd": "admin"},
  {"guid": "dev-ramp", "devnum": "V2000003", "name": "Parking Ramp", "type": 2,
   "ip": "192.168.1.66", "port": 8000, "count": 1, "usr": "admin", "pwd": "admin"}],
 "channels": [
  {"changuid": "ch-gate", "channame": "Gate camera", "devguid": "dev-gate", "channum": 1,
   "devnum": "N1000001"},
  {"changuid": "ch-lobby", "channame": "Lobby camera", "devguid": "dev-gate", "channum": 2,
   "devnum": "N1000001"},
  {"changuid": "ch-ramp", "channame": "Ramp camera", "devguid": "dev-ramp", "channum": 1,
   "devnum": "V2000003"}]
})";
    }

    // The two areas, the cameras placed in them and the roles' grants.
    static std::string areasSeed()
    {
        return R"({
 "regions": [{"guid": "area-entrance", "name": "Entrance", "pguid": "", "level": 1, "info": ""},
             {"guid": "area-parking", "name": "Parking", "pguid": "", "level": 1, "info": ""}],
 "regionchannels": [
  {"regguid": "area-entrance", "changuid": "ch-gate", "name": "Gate camera",
   "devguid": "dev-gate", "channum": 1, "devnum": "N1000001"},
  {"regguid": "area-entrance", "changuid": "ch-lobby", "name": "Lobby camera",
   "devguid": "dev-gate", "channum": 2, "devnum": "N1000001"},
  {"regguid": "area-parking", "changuid": "ch-ramp", "name": "Ramp camera",
   "devguid": "dev-ramp", "channum": 1, "devnum": "V2000003"}],
 "videoregions": [{"roleguid": "role-operators", "regguid": "area-entrance"},
                  {"roleguid": "52607713", "regguid": "area-entrance"},
                  {"roleguid": "52607713", "regguid": "area-parking"}],
 "alarmregions": [{"roleguid": "role-operators", "regguid": "area-entrance"},
                  {"roleguid": "52607713", "regguid": "area-entrance"},
                  {"roleguid": "52607713", "regguid": "area-parking"}]
})";
    }

    QTemporaryDir m_store;
    pelko::testsupport::FakeAccountServer m_server;
};

Q_DECLARE_METATYPE(AreaRightsServer::Login)
