/*
 * Runs the UserManagerCore singleton through the wire client against a FakeAccountServer on
 * loopback, so that requests, answers and timeouts pass through real sockets. A test binds the
 * core to a server, sends logins, fetches or writes, and then reads the result from the core or
 * from the shared UserDataCache. The core, the cache and m_server live for the whole run: a login,
 * a cached list or a written record stays for the tests after it. init() restores only the waits,
 * the wire timings and the faults. Two tests bring their own seed and server by loginToSeeded().
 */
#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/userdatacache.h>
#include <pelkodatacenter/usermanagercore.h>

#include "bizpelkotesting_p.h"
#include <BizPelkoClientLib/BizPelkoClientLibTestHooks.h>
#include <FakeAccountServer.h>

#include <QtTest>

using namespace DATACore;
using pelko::testsupport::FakeAccountServer;
using pelko::testsupport::FakeFault;

namespace {
// Request numbers of the protocol used for faults.
constexpr int kLoginRequest = 1000;
// Part of AccountLogin(): leaving it unanswered fails a login whose name and password are right.
constexpr int kRoleGetRequest = 1022;
constexpr int kAlarmRegionGetRequest = 1096;

// The wire client's defaults: a request expires after 5000 ms, swept as often.
constexpr int kWireTimeOutMs = 5000;
// Fast enough for a test, well inside the data center's own wait.
constexpr int kFastWireTimeOutMs = 200;
// An expired request is noticed at the next sweep, so it fails after about 200 to 250 ms.
constexpr int kFastSweepMs = 50;

// The sizes that startUpFetchFillsEveryList() expects are counted from these records, so both
// change together. c1 has two names, "Cam 1" at its device and "Door" in area a1, which tells the
// two sources apart. Role r1 sees a2 for video and a1 for alarms, and holds one permission set to
// "true" and one set to "false".
const char kSeed[] = R"({
 "roles": [{"guid": "r1", "name": "Operators", "info": ""}],
 "permissions": [{"guid": "p1", "roleguid": "r1", "type": "mapServer", "value": "true"},
                 {"guid": "p2", "roleguid": "r1", "type": "storeServer", "value": "false"}],
 "devices": [{"guid": "d1", "devnum": "NO-1", "name": "Gate", "usr": "admin", "pwd": "pw",
              "ip": "10.0.0.1", "port": 8000, "count": 2, "type": 1}],
 "channels": [{"changuid": "c1", "channame": "Cam 1", "devguid": "d1", "channum": 1, "devnum": "NO-1"},
              {"changuid": "c2", "channame": "Cam 2", "devguid": "d1", "channum": 2, "devnum": "NO-1"}],
 "regions": [{"guid": "a1", "name": "North", "pguid": "", "level": 1, "info": ""},
             {"guid": "a2", "name": "Annex", "pguid": "a1", "level": 2, "info": ""}],
 "regionchannels": [{"regguid": "a1", "changuid": "c1", "name": "Door", "devguid": "d1",
                     "channum": 1, "devnum": "NO-1"}],
 "views": [{"guid": "v1", "name": "Lobby", "divide": 4}],
 "viewchannels": [{"viewguid": "v1", "changuid": "c2", "channame": "Cam 2", "devguid": "d1",
                   "channum": 2, "devnum": "NO-1", "position": 1}],
 "videoregions": [{"roleguid": "r1", "regguid": "a2"}],
 "alarmregions": [{"roleguid": "r1", "regguid": "a1"}],
 "servers": [{"guid": "s1", "name": "Alarm", "usr": "u", "pwd": "p", "ip": "10.0.0.9",
              "port": 9000, "type": 4}]
})";
} // namespace

// The data center against the fake account server over loopback.
class tst_AccountServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls this before each test function and before each data row.
    void init();

    void unreachableServerIsReportedAsFailure();
    void login_data();
    void login();
    void timedOutLoginAnswerDoesNotEndTheNextWait();
    void startUpFetchFillsEveryList();
    void loginFailsWhenAFetchIsNeverAnswered();
    void startUpFetchFailsWhenAFetchIsNeverAnswered();
    // Leaves its new area at m_server. A test that counts the areas of the shared server has to be
    // declared before it, since Qt Test runs the slots in the order of declaration.
    void writesReachTheServer();
    void chineseNamesOfAServerLoginArriveWhole();
    void chineseNamesComeInInitialsOrder();
    void namesReachTheServerAsUtf8();

private:
    // Binds to a server seeded so, and logs in `user` of role r1.
    bool loginToSeeded(FakeAccountServer &server, const QByteArray &seed, const QString &user);
    UserManagerCore *core() { return UserManagerCore::instance(); }
    UserDataCache *cache() { return UserDataCache::instance(); }
    bool bind()
    {
        // The port is narrowed to short, so one above 32767 is passed as a negative number with
        // the same 16 bits: 50000 becomes -15536.
        return core()->ExportInterFace(EventReceiver::instance(), QStringLiteral("127.0.0.1"),
                                       short(m_server.port()), true);
    }
    // Removed from disk with its contents by its destructor. Members are destroyed in reverse
    // order, so the server goes before the folder does.
    QTemporaryDir m_store;
    FakeAccountServer m_server;
};

// Runs once. A check that fails here makes Qt Test skip the test functions, as none of them could
// work without the seeded server.
void tst_AccountServer::initTestCase()
{
    QVERIFY(m_store.isValid());
    // The encoded path is a temporary, so the pointer is good only until this call returns.
    BizPelkoTestOnly_SetStoreFolder(QFile::encodeName(m_store.path()).constData());
    std::string error;
    QVERIFY2(m_server.loadSeed(kSeed, &error), error.c_str());
    // login_data() builds on these two accounts: "admin" has role r1 of the seed, "nobody" has no
    // role at all.
    m_server.addAccount("admin", "secret", "r1");
    m_server.addAccount("nobody", "secret");
    QVERIFY(m_server.start());
}

// The resets stand here and not at the end of the tests that change these values, because a failed
// QVERIFY returns at once and would skip them. Without them the 200 ms wait or a silent request of
// one test would fail the next.
void tst_AccountServer::init()
{
    EventReceiver::instance()->setTimeOutMs(5000);
    BizPelkoSetTimingForTests(kWireTimeOutMs, kWireTimeOutMs);
    m_server.clearFaults();
}

// Starting a second server and stopping it gives a port on which nothing listens any more, where a
// fixed number might be in use. The bind that follows shows that a failed one does not keep the
// core from connecting later.
void tst_AccountServer::unreachableServerIsReportedAsFailure()
{
    FakeAccountServer closed;
    QVERIFY(closed.start());
    // Read while the server still runs, as the port belongs to that run.
    const short port = short(closed.port());
    closed.stop();
    QVERIFY(!core()->ExportInterFace(EventReceiver::instance(), QStringLiteral("127.0.0.1"), port,
                                     true));
    QVERIFY(!core()->BizPelkoClient_Create_Success());
    QVERIFY(bind());
    QVERIFY(core()->BizPelkoClient_Create_Success());
}

// The role guid is compared on accepted rows only; refused rows leave it empty.
void tst_AccountServer::login_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("roleGuid");
    QTest::newRow("accepted") << "admin"
                              << "secret" << true << "r1";
    QTest::newRow("wrong password") << "admin"
                                    << "nope" << false << "";
    QTest::newRow("unknown user") << "ghost"
                                  << "secret" << false << "";
    // An account without a role still logs in. login() then expects an empty role guid and neither
    // permission.
    QTest::newRow("user without role") << "nobody"
                                       << "secret" << true << "";
}

void tst_AccountServer::login()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QFETCH(QString, roleGuid);
    QVERIFY(bind());
    QCOMPARE(core()->AccountLogin(user, password), accepted);
    // A refused login has no user or role to compare, and the core may still hold those of an
    // earlier row.
    if (!accepted)
        return;
    QCOMPARE(core()->userName(), user);
    QCOMPARE(core()->userRole().guid, roleGuid);
    // The expected value comes from the role: r1 has mapServer "true" in the seed, while the empty
    // guid of "nobody" grants nothing.
    QCOMPARE(core()->verifyPermission(QStringLiteral("mapServer")), !roleGuid.isEmpty());
    // r1 does list storeServer, but with the value "false", so the value must count and not the
    // mere entry.
    QVERIFY(!core()->verifyPermission(QStringLiteral("storeServer")));
    // Without this check an empty list would pass the loop below with no password looked at.
    QVERIFY(!core()->GetAccount(QString()).isEmpty());
    for (const AccountInfo &account : core()->GetAccount(QString()))
        QVERIFY(account.password.isEmpty());
}

// The times overlap on purpose. The login gives up after 200 ms, its answer is due at 1500 ms, and
// the next request, sent shortly after 200 ms, is answered about 2000 ms later. The stale answer
// therefore falls in the middle of the second wait.
void tst_AccountServer::timedOutLoginAnswerDoesNotEndTheNextWait()
{
    QVERIFY(bind());
    EventReceiver::instance()->setTimeOutMs(200);
    FakeFault slow;
    slow.delayMs = 1500;
    m_server.setFault(kLoginRequest, slow);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!core()->AccountLogin(QStringLiteral("admin"), QStringLiteral("secret")));
    // Less than the 1500 ms delay, so the wait was ended by its own limit of 200 ms and not by the
    // answer.
    QVERIFY(clock.elapsed() < 1400);

    // The login's late answer comes while the next request waits; it ends
    // neither that wait nor replaces anything.
    EventReceiver::instance()->setTimeOutMs(5000);
    m_server.clearFaults();
    FakeFault servers;
    servers.delayMs = 2000;
    // Number 0 is not tied to one request: here it delays the server list, and in
    // writesReachTheServer() it refuses an area edit.
    m_server.setFault(0, servers);
    bool answered = false;
    const QList<UServerInfo> listed = core()->getServersFromSDK(QString(), answered);
    QVERIFY(answered);
    QCOMPARE(listed.size(), 1);
    // Ended by the login's answer, the wait would have been over at about 1500 ms. The clock has
    // run since before the login, which leaves some 200 ms of slack for an early timer.
    QVERIFY(clock.elapsed() >= 2000);
}

// Depends on m_server still holding just what kSeed gave it.
void tst_AccountServer::startUpFetchFillsEveryList()
{
    QVERIFY(bind());
    QVERIFY(core()->getCacheFromSDK());
    QCOMPARE(cache()->list_role_region_info().size(), 1);
    QCOMPARE(cache()->list_region_info().size(), 2);
    QCOMPARE(cache()->list_region_channel_info().size(), 1);
    QCOMPARE(cache()->list_device_info().size(), 1);
    QCOMPARE(cache()->list_device_channel_info().size(), 2);
    QCOMPARE(cache()->list_view_info().size(), 1);
    QCOMPARE(cache()->viewChannelInfo().size(), 1);
    QCOMPARE(cache()->list_server_info().size(), 1);
    QCOMPARE(cache()->list_region_alarm_info().size(), 1);
    QCOMPARE(core()->getPlayerInfoByGuid(QStringLiteral("c1")).device.ip,
             QStringLiteral("10.0.0.1"));
    // The name given in the area wins over the device's own name for the channel, which is "Cam
    // 1".
    QCOMPARE(core()->getChannelInfoByChannelGuid(QStringLiteral("c1")).channelName,
             QStringLiteral("Door"));
}

void tst_AccountServer::loginFailsWhenAFetchIsNeverAnswered()
{
    // The wire client gives up on the silent server long before the data
    // center's own wait: the fetch fails by its -1 answer.
    BizPelkoSetTimingForTests(kFastWireTimeOutMs, kFastSweepMs);
    QVERIFY(bind());
    // An earlier test may have left a user logged in. Logging out first makes the last two checks
    // speak for this login alone.
    if (core()->isLoggedIn())
        QVERIFY(core()->AccountLogout());
    FakeFault silent;
    silent.neverAnswer = true;
    // The login request itself is answered. Only the role is held back, so the failure shows that
    // a login is complete only with its role.
    m_server.setFault(kRoleGetRequest, silent);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!core()->AccountLogin(QStringLiteral("admin"), QStringLiteral("secret")));
    // The data center's wait is 5000 ms, set by init(). Ending below it means that the wire
    // client's expiry was passed on as a failure.
    QVERIFY(clock.elapsed() < EventReceiver::instance()->timeOutMs());
    QVERIFY(!core()->isLoggedIn());
    QVERIFY(!core()->verifyPermission(QStringLiteral("mapServer")));
}

void tst_AccountServer::startUpFetchFailsWhenAFetchIsNeverAnswered()
{
    BizPelkoSetTimingForTests(kFastWireTimeOutMs, kFastSweepMs);
    QVERIFY(bind());
    // A marker that the seed does not contain. The seed's own alarm grant would also give a list
    // of one entry, so only the role guid "cached" proves that the old list was kept.
    cache()->setList_role_alarm_info(
        {RegionAlarmInfo{QStringLiteral("cached"), QStringLiteral("a9")}});
    FakeFault silent;
    silent.neverAnswer = true;
    m_server.setFault(kAlarmRegionGetRequest, silent);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!core()->getCacheFromSDK());
    QVERIFY(clock.elapsed() < EventReceiver::instance()->timeOutMs());
    // The eight answered fetches filled their lists; the silent one kept its.
    QCOMPARE(cache()->list_device_info().size(), 1);
    QCOMPARE(cache()->list_server_info().size(), 1);
    QCOMPARE(cache()->list_region_alarm_info().size(), 1);
    QCOMPARE(cache()->list_region_alarm_info().at(0).roleGuid, QStringLiteral("cached"));
}

void tst_AccountServer::writesReachTheServer()
{
    QVERIFY(bind());
    // With a role logged in, the new area is granted to it. GetOneRegion() below depends on that,
    // as it shows a role only the areas granted for video.
    QVERIFY(core()->AccountLogin(QStringLiteral("admin"), QStringLiteral("secret")));
    QVERIFY(core()->getCacheFromSDK());
    QVERIFY(core()->AddOneRegion(QStringLiteral("南区"), QStringLiteral("a1"), 2, QString()));
    // A write leaves the new guid in this property. It has to be read before the next write, since
    // AddDevice() puts its own guid there.
    const QString area = cache()->dataObj().property("guid").toString();
    QVERIFY(!area.isEmpty());
    QVERIFY(core()->GetOneRegion(area).size() == 1);

    QVERIFY(core()->AddDevice(QStringLiteral("Yard"), QStringLiteral("NO-2"),
                              QStringLiteral("admin"), QStringLiteral("pw"),
                              QStringLiteral("10.0.0.2"), 8000, 4, 0, 1, 1));
    const QString device = cache()->dataObj().property("guid").toString();
    bool answered = false;
    // The device was added with a count of 4, and the server lists one channel for each.
    QCOMPARE(core()->getDevChannelInfoFromSDK(device, answered).size(), 4);
    QVERIFY(core()->DeleteDevice(device));
    // A look-up that finds nothing returns a record with an empty guid.
    QVERIFY(core()->getDevInfo(device).guid.isEmpty());
    QVERIFY(!core()->DeleteDevice(QString()));

    // Refused by the server: nothing changes.
    FakeFault refuse;
    // Any answer other than 0 would do; the test needs a server that replies but declines, unlike
    // the silent one above.
    refuse.ret = 1;
    m_server.setFault(0, refuse);
    QVERIFY(!core()->EditOneRegion(area, QStringLiteral("x"), QString()));
    QCOMPARE(core()->getRegionByGuid(area).name, QStringLiteral("南区"));
}

// The seed must define role r1, because the account is given that role. The core stays bound to
// `server` after the return; the callers keep it as a local, so the next test has to bind again.
bool tst_AccountServer::loginToSeeded(FakeAccountServer &server, const QByteArray &seed,
                                      const QString &user)
{
    std::string error;
    if (!server.loadSeed(seed.toStdString(), &error)) {
        qWarning("seed refused: %s", error.c_str());
        return false;
    }
    server.addAccount(user.toStdString(), "secret", "r1");
    // The order matters and && keeps it: the port is read only once the server runs, the login
    // needs the bind, and the fetch comes last. The first step that fails ends the chain.
    return server.start() &&
           core()->ExportInterFace(EventReceiver::instance(), QStringLiteral("127.0.0.1"),
                                   short(server.port()), true) &&
           core()->AccountLogin(user, QStringLiteral("secret")) && core()->getCacheFromSDK();
}

void tst_AccountServer::chineseNamesOfAServerLoginArriveWhole()
{
    // The server keeps UTF-8; the second area's name needs 301 bytes, more
    // than its field holds, and arrives cut between two characters.
    const QString longName = QStringLiteral("a") + QString(100, QChar(0x533A)); // 区
    FakeAccountServer server;
    QByteArray seed = R"({
 "roles": [{"guid": "r1", "name": "值班员", "info": "夜班"}],
 "devices": [{"guid": "d1", "devnum": "NO-1", "name": "北门停车场摄像机", "usr": "admin",
              "pwd": "pw", "ip": "10.0.0.1", "port": 8000, "count": 1, "type": 3}],
 "channels": [{"changuid": "c1", "channame": "通道一", "devguid": "d1", "channum": 1,
               "devnum": "NO-1"}],
 "regions": [{"guid": "a1", "name": "东侧卸货区", "pguid": "", "level": 1, "info": ""},
             {"guid": "a2", "name": "LONG NAME", "pguid": "", "level": 1, "info": ""}],
 "regionchannels": [{"regguid": "a1", "changuid": "c1", "name": "大门一号", "devguid": "d1",
                     "channum": 1, "devnum": "NO-1"}],
 "videoregions": [{"roleguid": "r1", "regguid": "a1"}, {"roleguid": "r1", "regguid": "a2"}]
})";
    // replace() changes the seed in place, so the long name goes in as UTF-8 bytes like the rest
    // of the text.
    QVERIFY(loginToSeeded(server, seed.replace("LONG NAME", longName.toUtf8()),
                          QStringLiteral("值守")));
    QCOMPARE(core()->userName(), QStringLiteral("值守"));
    QCOMPARE(core()->userRole().name, QStringLiteral("值班员"));
    QCOMPARE(core()->getDevInfo(QStringLiteral("d1")).name, QStringLiteral("北门停车场摄像机"));
    QCOMPARE(cache()->deviceChannelInfoByCache(QStringLiteral("d1")).first().channelName,
             QStringLiteral("通道一"));
    // The camera tree: the areas the user sees and the channels placed in them.
    const QList<RegionInfo> visible = core()->GetOneRegion(QString());
    // Both areas are granted for video, else the logged-in role would not see them. They come
    // sorted by initials, so the long name, which begins with "a", stands before 东 although the
    // seed lists it second.
    QCOMPARE(visible.size(), 2);
    // What arrives is 1 byte for the "a" and 84 characters of 3 bytes, 253 bytes in all; one more
    // character would end at byte 256. A cut in the middle of a character would show up here as a
    // wrong last character.
    QCOMPARE(visible.at(0).name, longName.left(1 + 84));
    QCOMPARE(visible.at(1).name, QStringLiteral("东侧卸货区"));
    QCOMPARE(cache()->regionChannelInfoByCache(QStringLiteral("a1")).first().channelName,
             QStringLiteral("大门一号"));
}

void tst_AccountServer::chineseNamesComeInInitialsOrder()
{
    // Pinyin initials run An, Bei, Cang, Dong, Tian; the characters' code
    // points run Dong, Cang, Bei, Tian, An.
    FakeAccountServer server;
    // Three roles share the guid r1 so that one GetRole() call returns several names to sort. The
    // areas are seeded out of order, so a list passed on unsorted fails.
    QVERIFY(loginToSeeded(server, R"({
 "roles": [{"guid": "r1", "name": "值班员", "info": ""}, {"guid": "r1", "name": "Admin", "info": ""},
           {"guid": "r1", "name": "保安", "info": ""}],
 "regions": [{"guid": "a1", "name": "天台"}, {"guid": "a2", "name": "东门"},
             {"guid": "a3", "name": "Zone 9"}, {"guid": "a4", "name": "安检口"},
             {"guid": "a5", "name": "仓库"}, {"guid": "a6", "name": "北门"},
             {"guid": "a7", "name": "1号楼"}],
 "videoregions": [{"roleguid": "r1", "regguid": "a1"}, {"roleguid": "r1", "regguid": "a2"},
                  {"roleguid": "r1", "regguid": "a3"}, {"roleguid": "r1", "regguid": "a4"},
                  {"roleguid": "r1", "regguid": "a5"}, {"roleguid": "r1", "regguid": "a6"},
                  {"roleguid": "r1", "regguid": "a7"}]
})",
                          QStringLiteral("duty")));
    QStringList areas;
    for (const RegionInfo &area : core()->GetOneRegion(QString()))
        areas << area.name;
    // Digits come first, and Latin names take their place among the pinyin initials: "Zone 9"
    // follows 天台, as Z follows T.
    QCOMPARE(areas,
             (QStringList{QStringLiteral("1号楼"), QStringLiteral("安检口"), QStringLiteral("北门"),
                          QStringLiteral("仓库"), QStringLiteral("东门"), QStringLiteral("天台"),
                          QStringLiteral("Zone 9")}));
    QStringList roles;
    for (const RoleInfo &role : core()->GetRole(QStringLiteral("r1")))
        roles << role.name;
    QCOMPARE(roles, (QStringList{QStringLiteral("Admin"), QStringLiteral("保安"),
                                 QStringLiteral("值班员")}));
}

void tst_AccountServer::namesReachTheServerAsUtf8()
{
    QVERIFY(bind());
    QVERIFY(core()->AddDevice(QStringLiteral("南门摄像机"), QStringLiteral("NO-7"),
                              QStringLiteral("admin"), QStringLiteral("pw"),
                              QStringLiteral("10.0.0.7"), 8000, 1, 0, 3, 1));
    const QString device = cache()->dataObj().property("guid").toString();
    // Looks for the raw UTF-8 bytes in the server's store, which a wrong conversion on the way out
    // would have changed even if the way back undid it.
    QVERIFY(m_server.dumpStore().find(QStringLiteral("南门摄像机").toUtf8().toStdString()) !=
            std::string::npos);
    bool answered = false;
    // Fetches the devices again, so that the name compared below comes from the server and not
    // from the entry that AddDevice() cached.
    core()->getDeviceFromSDK(QString(), answered);
    QVERIFY(answered);
    QCOMPARE(core()->getDevInfo(device).name, QStringLiteral("南门摄像机"));
    // Gives the shared server its seeded device list back.
    QVERIFY(core()->DeleteDevice(device));
}

QTEST_GUILESS_MAIN(tst_AccountServer)
#include "tst_accountserver.moc"
