/*
 * Runs the core end to end on a local store in a temporary folder: it writes accounts, devices,
 * areas, views and servers, then reads them back from the cache and from the store. The tests form
 * one sequence. Later ones build on the login, the stored rows and the two guid members that
 * earlier ones left behind, so they cannot be reordered or run alone. After a successful add, the
 * new guid is read from the cache's property bag, where the next such add replaces it. Refused
 * writes are checked on three sides: the reported reason, the missing signal and the unchanged
 * data.
 */
#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/userdatacache.h>
#include <pelkodatacenter/usermanagercore.h>

#include <BizPelkoClientLib/BizPelkoClientLib.h>
#include <BizPelkoClientLib/BizPelkoClientLibTestHooks.h>

#include <storestates.h>

#include <QtTest>

using namespace DATACore;

// Lets the two enums travel in a QVariant, which the columns of the data-driven test below need.
Q_DECLARE_METATYPE(UserManagerCore::StoreRefusal)
Q_DECLARE_METATYPE(storestates::State)

// The data center on the client library's local store (a login without a
// server): results come from the library's worker threads.
class tst_LocalStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void accountsRolesAndLogin();
    void devicesAndChannels();
    void secondAddOfANumberIsRefused();
    void deviceAddSaysWhyTheStoreRefusedIt_data();
    void deviceAddSaysWhyTheStoreRefusedIt();
    void areasGrantsAndPlacements();
    void secondGroupOfANameIsRefused();
    void viewsAndServers();
    void deleteDeviceTakesItsPlacementsAlong();
    void startUpFetchRefillsTheCache();
    void startUpFetchTakesAnswersLargerThanAPageWhole();

private:
    UserManagerCore *core() { return UserManagerCore::instance(); }
    UserDataCache *cache() { return UserDataCache::instance(); }
    // The folder and the store in it are removed when the test object is destroyed.
    QTemporaryDir m_store;
    // Set by devicesAndChannels() and used until deleteDeviceTakesItsPlacementsAlong() removes
    // that device.
    QString m_deviceGuid;
    // Set by areasGrantsAndPlacements(). This area stays in the store to the end, and the last
    // test places its channels there.
    QString m_areaGuid;
};

void tst_LocalStore::initTestCase()
{
    QVERIFY(m_store.isValid());
    // Must come before the core is started below, so that the store is created in the temporary
    // folder.
    BizPelkoTestOnly_SetStoreFolder(QFile::encodeName(m_store.path()).constData());
    // Account writes and the login hash the password with many rounds, which
    // takes seconds under the sanitizers; nothing here waits for a time-out.
    EventReceiver::instance()->setTimeOutMs(60000);
    QVERIFY(core()->ExportInterFace(EventReceiver::instance(), QString(), 0, false));
    QVERIFY(core()->BizPelkoClient_Create_Success());
    // Proves that the store was really created in the temporary folder and not somewhere else.
    QVERIFY(QFile::exists(m_store.filePath(QStringLiteral("BIZPELKO.db"))));
}

void tst_LocalStore::cleanupTestCase()
{
    BizPelkoTestOnly_SetStoreFolder(nullptr);
}

void tst_LocalStore::accountsRolesAndLogin()
{
    QVERIFY(core()->AddOneRole(QStringLiteral("值班员"), QStringLiteral("night shift")));
    // Copied at once, because the account added below writes its own guid to the same property.
    const QString roleGuid = cache()->dataObj().property("guid").toString();
    QVERIFY(!roleGuid.isEmpty());
    QVERIFY(core()->addRolePermission(roleGuid, QStringLiteral("pointConfig"),
                                      QStringLiteral("false")));
    // Writes the same permission a second time with another value. It must replace the first:
    // after the login there is one permission, and it is granted.
    QVERIFY(
        core()->addRolePermission(roleGuid, QStringLiteral("pointConfig"), QStringLiteral("true")));
    QVERIFY(core()->AddOneAccount(QStringLiteral("张三"), QStringLiteral("123"),
                                  QStringLiteral("z@x"), QStringLiteral("s3cret"), roleGuid));

    // The wrong password is tried first, while nobody is logged in, so the check below shows that
    // a refused login leaves it that way.
    QVERIFY(!core()->AccountLogin(QStringLiteral("张三"), QStringLiteral("wrong")));
    QVERIFY(!core()->isLoggedIn());
    // This login is kept for the rest of the run. areasGrantsAndPlacements() needs it for the
    // grants that a new area receives.
    QVERIFY(core()->AccountLogin(QStringLiteral("张三"), QStringLiteral("s3cret")));
    QCOMPARE(core()->userRole().guid, roleGuid);
    QCOMPARE(core()->userRole().name, QStringLiteral("值班员"));
    QVERIFY(core()->verifyPermission(QStringLiteral("pointConfig")));
    QCOMPARE(core()->userPermission().size(), 1);
    // Passwords come back from no fetch.
    for (const AccountInfo &account : core()->GetAccount(QString()))
        QVERIFY(account.password.isEmpty());
}

void tst_LocalStore::devicesAndChannels()
{
    // No channel is added by hand. The store creates them from the channel count, 4, and the fetch
    // below finds all of them.
    QVERIFY(core()->AddDevice(QStringLiteral("大门"), QStringLiteral("NO-1"),
                              QStringLiteral("admin"), QStringLiteral("devpw"),
                              QStringLiteral("10.0.0.1"), 8000, 4, 1, 2, 1));
    m_deviceGuid = cache()->dataObj().property("guid").toString();
    QVERIFY(!m_deviceGuid.isEmpty());
    bool answered = false;
    const QList<DeviceChancelInfo> channels = core()->getDevChannelInfoFromSDK(QString(), answered);
    QVERIFY(answered);
    QCOMPARE(channels.size(), 4);
    QCOMPARE(core()->channelInfoByDeviceNo(QStringLiteral("NO-1"), 3).channelNum, 3);

    QVERIFY(core()->EditDevice(m_deviceGuid, QStringLiteral("ignored"), QStringLiteral("Gate"),
                               QStringLiteral("admin"), QStringLiteral("pw2"),
                               QStringLiteral("10.0.0.9"), 8001));
    // Read from the cache before the next fetch refreshes it. This checks that the edit itself
    // kept the count, while the fetched values below show what the store holds.
    QCOMPARE(core()->getDevInfo(m_deviceGuid).channelCount, 4);
    const QList<UDeviceInfo> fetched = core()->getDeviceFromSDK(QString(), answered);
    QCOMPARE(fetched.size(), 1);
    QCOMPARE(fetched.at(0).name, QStringLiteral("Gate"));
    // The edit passed another number, but a device keeps the one it was added with.
    QCOMPARE(fetched.at(0).devNo, QStringLiteral("NO-1"));
    QCOMPARE(fetched.at(0).ip, QStringLiteral("10.0.0.9"));
}

void tst_LocalStore::secondAddOfANumberIsRefused()
{
    QSignalSpy added(core(), &UserManagerCore::signalAddDevice);
    // Snapshot to compare with after the refused adds, which must not change the cached list.
    const QList<UDeviceInfo> cached = core()->GetDevice(QString());
    // The number of the device added above, in other letters.
    QVERIFY(!core()->AddDevice(QStringLiteral("Gate 2"), QStringLiteral("no-1"), {}, {},
                               QStringLiteral("10.0.0.7"), 80, 1, 0, 0, 0));
    QVERIFY(core()->deviceNumberRefused());
    QCOMPARE(core()->deviceAddRefusal(), UserManagerCore::StoreRefusal::NumberTaken);
    QCOMPARE(added.count(), 0);
    QCOMPARE(core()->GetDevice(QString()), cached);
    // Any other failure is no refused number.
    QVERIFY(!core()->AddDevice(QStringLiteral("Huge"), QStringLiteral("NO-9"), {}, {},
                               QStringLiteral("10.0.0.8"), 80, kBizPelkoMaxChannels + 1, 0, 0, 0));
    QVERIFY(!core()->deviceNumberRefused());
    QCOMPARE(core()->deviceAddRefusal(), UserManagerCore::StoreRefusal::None);
    bool answered = false;
    // Asks the store itself, since an unchanged cache would not reveal a row written by one of the
    // refused adds.
    const QList<UDeviceInfo> stored = core()->getDeviceFromSDK(QString(), answered);
    QVERIFY(answered);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.at(0).guid, m_deviceGuid);
}

// Each row pairs a state of the store file with the reason the core has to report for it. The test
// function below runs once per row.
void tst_LocalStore::deviceAddSaysWhyTheStoreRefusedIt_data()
{
    QTest::addColumn<storestates::State>("state");
    QTest::addColumn<UserManagerCore::StoreRefusal>("refusal");
    QTest::newRow("busy") << storestates::State::Busy << UserManagerCore::StoreRefusal::Busy;
    QTest::newRow("read-only") << storestates::State::ReadOnly
                               << UserManagerCore::StoreRefusal::ReadOnly;
    QTest::newRow("full") << storestates::State::Full << UserManagerCore::StoreRefusal::Full;
}

void tst_LocalStore::deviceAddSaysWhyTheStoreRefusedIt()
{
    QFETCH(storestates::State, state);
    QFETCH(UserManagerCore::StoreRefusal, refusal);
    QSignalSpy added(core(), &UserManagerCore::signalAddDevice);
    const QList<UDeviceInfo> cached = core()->GetDevice(QString());
    bool refused = false;
    std::string why;
    // The callback runs while the store file is in the given state. If that state cannot be set
    // up, why carries the explanation into the test log.
    QVERIFY2(
        storestates::whileInState(
            state, QFile::encodeName(m_store.filePath(QStringLiteral("BIZPELKO.db"))).toStdString(),
            [&] {
                // The outcome is kept in a variable and checked later, because a failing QVERIFY
                // in here would return from the lambda only. The number NO-77 belongs to no
                // device, so the refusal cannot come from a taken number.
                refused = !core()->AddDevice(QStringLiteral("Yard"), QStringLiteral("NO-77"), {},
                                             {}, QStringLiteral("10.0.0.7"), 80, 4, 0, 0, 0);
            },
            why),
        why.c_str());
    QVERIFY(refused);
    QCOMPARE(core()->deviceAddRefusal(), refusal);
    QVERIFY(!core()->deviceNumberRefused());
    QCOMPARE(added.count(), 0);
    QCOMPARE(core()->GetDevice(QString()), cached);
    bool answered = false;
    // The state is over by now, so the store must answer again. The same number of devices shows
    // that the refused add left nothing behind.
    QCOMPARE(core()->getDeviceFromSDK(QString(), answered).size(), cached.size());
    QVERIFY(answered);
}

void tst_LocalStore::areasGrantsAndPlacements()
{
    // Logged in: the new area is granted to the own and the built-in role.
    QVERIFY(core()->AddOneRegion(QStringLiteral("北区"), QString(), 0, QStringLiteral("north")));
    m_areaGuid = cache()->dataObj().property("guid").toString();
    QVERIFY(!m_areaGuid.isEmpty());
    QCOMPARE(core()->GetOneRegion(QString()).size(), 1);
    bool answered = false;
    // One area granted to two roles gives two entries, here for video and in the next line for
    // alarms.
    QCOMPARE(core()->getRegionVideoFromSDK(QString(), answered).size(), 2);
    QCOMPARE(core()->getAlarmRegionFromSDK(QString(), answered).size(), 2);

    const DeviceChancelInfo channel = core()->channelInfoByDeviceGUID(m_deviceGuid, 1);
    QVERIFY(core()->AddRegionChannel(m_areaGuid, channel.channelGuid, QStringLiteral("门口")));
    QCOMPARE(core()->getRegionChannelFromSDK(QString(), answered).size(), 1);
    QCOMPARE(core()->getPlayerInfoByGuid(channel.channelGuid).device.guid, m_deviceGuid);
    // The name given when the channel is placed in an area becomes the channel name that this
    // lookup returns.
    QCOMPARE(core()->getChannelInfoByChannelGuid(channel.channelGuid).channelName,
             QStringLiteral("门口"));
}

void tst_LocalStore::secondGroupOfANameIsRefused()
{
    // A second group beside the one from the previous test. It provides a name to collide with and
    // is deleted again at the end.
    QVERIFY(core()->AddOneRegion(QStringLiteral("Gate"), QString(), 0, QStringLiteral("nothing")));
    const QString gate = cache()->dataObj().property("guid").toString();
    const QList<RegionInfo> cached = cache()->list_region_info();
    QSignalSpy added(core(), &UserManagerCore::signalAddRegion);
    QSignalSpy edited(core(), &UserManagerCore::signalEditRegioin);
    // A name the store holds, in other letters, and another group's name.
    QVERIFY(!core()->AddOneRegion(QStringLiteral("GATE"), QString(), 0, QString()));
    QVERIFY(core()->groupNameRefused());
    // The other group already has this name, so a rename is refused just like an add.
    QVERIFY(!core()->EditOneRegion(gate, QStringLiteral("北区"), QStringLiteral("nothing")));
    QVERIFY(core()->groupNameRefused());
    QCOMPARE(added.count(), 0);
    QCOMPARE(edited.count(), 0);
    QCOMPARE(cache()->list_region_info(), cached);
    bool answered = false;
    // The store still holds just the two groups, so the refused add wrote no row.
    QCOMPARE(core()->getOneRegionFromSDK(QString(), answered).size(), 2);
    QVERIFY(answered);

    // A group keeps its own name in other letters; any other failure is no
    // refused name.
    QVERIFY(core()->EditOneRegion(gate, QStringLiteral("GATE"), QStringLiteral("nothing")));
    QVERIFY(!core()->groupNameRefused());
    QVERIFY(!core()->EditOneRegion(QStringLiteral("no-such-guid"), QStringLiteral("Yard"),
                                   QStringLiteral("nothing")));
    QVERIFY(!core()->groupNameRefused());
    // Later tests count on a single area: startUpFetchRefillsTheCache() expects one area and two
    // grants.
    QVERIFY(core()->DeleteOneRegion(gate));
}

void tst_LocalStore::viewsAndServers()
{
    QVERIFY(core()->AddView(QStringLiteral("Lobby"), 4));
    const QString viewGuid = cache()->dataObj().property("guid").toString();
    // Maps a position in the view to the channel shown there. Positions may have gaps, here 0 and
    // 2, and QMap sorts them by key whatever the order of insertion.
    QMap<int, QString> positions{{2, core()->channelInfoByDeviceGUID(m_deviceGuid, 2).channelGuid},
                                 {0, core()->channelInfoByDeviceGUID(m_deviceGuid, 1).channelGuid}};
    QVERIFY(core()->saveViewChannel(viewGuid, positions));
    bool answered = false;
    const QList<UViewChannelInfo> inView = core()->getViewChannelFromSDK(viewGuid, answered);
    QCOMPARE(inView.size(), 2);
    QCOMPARE(inView.at(0).viewGuid, viewGuid);

    QVERIFY(core()->AddServer(QStringLiteral("alarm"), QStringLiteral("10.0.0.5"),
                              QStringLiteral("u"), QStringLiteral("p"), 9000, AlarmServer));
    const QString serverGuid = cache()->dataObj().property("guid").toString();
    // The different type passed here is ignored. The server stays an alarm server in the cache,
    // where getAlarmServer() finds it under its new name, and in the store, as the fetch below
    // shows.
    QVERIFY(core()->EditServer(serverGuid, QStringLiteral("alarm 2"), QStringLiteral("10.0.0.6"),
                               QStringLiteral("u"), QStringLiteral("p"), 9001, EMapServer));
    QCOMPARE(core()->getAlarmServer().name, QStringLiteral("alarm 2"));
    const QList<UServerInfo> servers = core()->getServersFromSDK(QString(), answered);
    QCOMPARE(servers.size(), 1);
    QCOMPARE(servers.at(0).type, int(AlarmServer));
}

void tst_LocalStore::deleteDeviceTakesItsPlacementsAlong()
{
    // The earlier tests placed channels of this device in an area and in a view. Without these two
    // checks the empty lists below would prove nothing.
    QVERIFY(!core()->GetRegionChannel(m_areaGuid).isEmpty());
    QVERIFY(!core()->GetViewChannel(QString()).isEmpty());
    // A single delete has to clear the channels and both kinds of placements from the cache as
    // well, with no fetch in between.
    QVERIFY(core()->DeleteDevice(m_deviceGuid));
    QVERIFY(core()->GetDevice(QString()).isEmpty());
    QVERIFY(core()->GetRegionChannel(QString()).isEmpty());
    QVERIFY(core()->GetViewChannel(QString()).isEmpty());
    QVERIFY(core()->getDevChannelInfo(QString()).isEmpty());
}

void tst_LocalStore::startUpFetchRefillsTheCache()
{
    // The store has no device at this point, so the counts below come from this one alone: one
    // device with two channels.
    QVERIFY(core()->AddDevice(QStringLiteral("Yard"), QStringLiteral("NO-2"), {}, {},
                              QStringLiteral("10.0.0.2"), 80, 2, 0, 0, 0));
    // Emptied by hand, so that the entries counted below can only have come from the store.
    cache()->setList_device_info({});
    cache()->setList_device_channel_info({});
    cache()->setList_region_info({});
    cache()->setList_view_info({});
    cache()->setList_server_info({});
    QVERIFY(core()->getCacheFromSDK());
    QCOMPARE(cache()->list_device_info().size(), 1);
    QCOMPARE(cache()->list_device_channel_info().size(), 2);
    // The area, the view and the server are the ones that earlier tests left in the store.
    QCOMPARE(cache()->list_region_info().size(), 1);
    QCOMPARE(cache()->list_view_info().size(), 1);
    QCOMPARE(cache()->list_server_info().size(), 1);
    // One area granted to two roles. This list was not emptied above, so the fetch must not add
    // its entries on top of old ones.
    QCOMPARE(cache()->list_role_region_info().size(), 2);
}

void tst_LocalStore::startUpFetchTakesAnswersLargerThanAPageWhole()
{
    // The store hands large answers over in pages; the cache gets them whole
    // and in the store's order.
    const int channels = 600;
    QVERIFY(core()->AddDevice(QStringLiteral("Hall"), QStringLiteral("NO-3"), {}, {},
                              QStringLiteral("10.0.0.3"), 80, channels, 0, 0, 0));
    // Copied now, while the property still holds the guid of this device.
    const QString device = cache()->dataObj().property("guid").toString();
    bool answered = false;
    const QList<DeviceChancelInfo> added = core()->getDevChannelInfoFromSDK(device, answered);
    QVERIFY(answered);
    QCOMPARE(added.size(), channels);
    // Places the first 300 of the 600 channels and names them with their index, from 0 to 299. A
    // missing, repeated or swapped entry then shows up in the loop at the end.
    for (int i = 0; i < 300; ++i)
        QVERIFY(core()->AddRegionChannel(m_areaGuid, added.at(i).channelGuid,
                                         QStringLiteral("门%1").arg(i)));
    // Taken before the list is emptied. It covers the 600 channels of this device and the 2 of the
    // device from the previous test, 602 in all.
    const int allChannels = cache()->list_device_channel_info().size();
    cache()->setList_device_channel_info({});
    cache()->setList_region_channel_info({});

    QVERIFY(core()->getCacheFromSDK());
    QCOMPARE(cache()->list_device_channel_info().size(), allChannels);
    // Compares whole lists, so the order counts as well as the content: the start-up fetch must
    // deliver the same sequence as the fetch for this one device.
    QCOMPARE(core()->getDevChannelInfo(device), added);
    const QList<RegionChannelInfo> placements = cache()->list_region_channel_info();
    QCOMPARE(placements.size(), 300);
    // Goes entry by entry, because the right total alone would not show pages joined in the wrong
    // order.
    for (int i = 0; i < 300; ++i) {
        QCOMPARE(placements.at(i).regionGuid, m_areaGuid);
        QCOMPARE(placements.at(i).channel.channelGuid, added.at(i).channelGuid);
        QCOMPARE(placements.at(i).channel.channelName, QStringLiteral("门%1").arg(i));
        QCOMPARE(placements.at(i).channel.deviceGuid, device);
    }
}

// The slots run in the order of their declaration in the class, which is the order this sequence
// of tests depends on.
QTEST_GUILESS_MAIN(tst_LocalStore)
#include "tst_localstore.moc"
