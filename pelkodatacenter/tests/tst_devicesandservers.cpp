/*
 * Drives the core's device and server calls against a scripted client library. Each call is judged
 * by the request text the library received, by what the cache holds afterwards and by the signal
 * that was emitted. The fixture's sys() holds the records, results and silenced calls the library
 * answers with, core() is what is being tested, and cache() is where answers end up. init() resets
 * this state before every test, so a test has to load its own records, often with fillDevices(),
 * before it queries them.
 */
#include "datacenterfixture.h"

#include <QtTest>

using namespace DATACore;

// Devices and their channels, and the configured servers.
class tst_DevicesAndServers : public QObject, public DataCenterFixture
{
    Q_OBJECT
private slots:
    void init() { reset(); }

    void addDeviceCachesTheNewGuidAndOnlineFlag();
    void timedOutAddCachesNothingEvenWhenAnswerComesLater();
    void editDeviceKeepsChannelCountAndNumber();
    void deviceQueries();
    void channelFetchForOneDeviceKeepsOtherDevicesChannels();
    void failedDeviceFetchKeepsCache();

    void addServerSendsUserAndPasswordBeforeAddress();
    void editServerKeepsTheStoredType();
    void deleteServerSignalsTheGivenType();
    void serverQueries();

private:
    void fillDevices();
};

// Fills the cache through two real fetches instead of writing it directly, so the tests start from
// what a fetch stores. An empty guid asks for the records of every device.
void tst_DevicesAndServers::fillDevices()
{
    sys().devices = {deviceRecord("d1", "AB-1", "10.0.0.1", 8),
                     deviceRecord("d2", "CD-2", "10.0.0.2")};
    // The edit request carries neither of these two values. They are set here so that
    // editDeviceKeepsChannelCountAndNumber() can see them survive an edit.
    sys().devices[0].status = 2;
    sys().devices[0].vender = 5;
    sys().channels = {channelRecord("c1", "d1", 1), channelRecord("c2", "d1", 2),
                      channelRecord("c3", "d2", 1)};
    bool answered = false;
    core()->getDeviceFromSDK(QString(), answered);
    QVERIFY(answered);
    core()->getDevChannelInfoFromSDK(QString(), answered);
    QVERIFY(answered);
}

void tst_DevicesAndServers::addDeviceCachesTheNewGuidAndOnlineFlag()
{
    QSignalSpy added(core(), &UserManagerCore::signalAddDevice);
    // The tenth argument, 1, is the online flag. It is absent from the request text below, which
    // ends with the ninth value, 3, so device.online can only get its 1 from this argument.
    QVERIFY(core()->AddDevice(QStringLiteral("Gate"), QStringLiteral("NO1"),
                              QStringLiteral("admin"), QStringLiteral("devpw"),
                              QStringLiteral("10.1.1.1"), 8000, 16, 2, 3, 1));
    QCOMPARE(sys().calls.last(),
             QStringLiteral("Device.Add(Gate,NO1,admin,devpw,10.1.1.1,8000,16,2,3)"));
    // The new guid reaches callers through this property, and it is also the key under which the
    // device is cached.
    QCOMPARE(cache()->dataObj().property("guid").toString(), QStringLiteral("guid-1"));
    const UDeviceInfo device = core()->getDevInfo(QStringLiteral("guid-1"));
    QCOMPARE(device.name, QStringLiteral("Gate"));
    QCOMPARE(device.channelCount, 16);
    QCOMPARE(device.online, 1);
    QCOMPARE(added.at(0).at(0).value<UDeviceInfo>().guid, QStringLiteral("guid-1"));
    // Device credentials stay off the shared property bag.
    QVERIFY(!cache()->dataObj().property("devPassword").isValid());
}

void tst_DevicesAndServers::timedOutAddCachesNothingEvenWhenAnswerComesLater()
{
    // Leaves this request without an answer, so AddDevice() runs into its time-out and returns
    // false.
    sys().silent << QStringLiteral("Device.Add");
    QVERIFY(!core()->AddDevice(QStringLiteral("Gate"), QStringLiteral("NO1"), {}, {}, {}, 0, 1, 0,
                               0, 0));
    // nextSid has already moved past the add, so one less is the number the timed-out request
    // used. The late answer therefore matches that request exactly.
    const int lateSid = sys().nextSid - 1;
    tabDEVICEINFO record{};
    setField(record.guid, "late");
    // The answer comes from a foreign thread, as a library callback would. The join keeps the
    // local record alive during the call and makes sure the callback has finished before the next
    // request starts.
    std::thread([&] { sys().deviceSink->OnDeviceAdd(lateSid, 0, &record); }).join();
    QVERIFY(core()->DeleteServer(QStringLiteral("x"), AlarmServer)); // runs the event loop
    QVERIFY(core()->GetDevice(QString()).isEmpty());
    QVERIFY(cache()->dataObj().property("guid").toString() != QStringLiteral("late"));
}

void tst_DevicesAndServers::editDeviceKeepsChannelCountAndNumber()
{
    fillDevices();
    QSignalSpy edited(core(), &UserManagerCore::signalEditDevice);
    QVERIFY(core()->EditDevice(QStringLiteral("d1"), QStringLiteral("CHANGED"),
                               QStringLiteral("New"), QStringLiteral("u"), QStringLiteral("p"),
                               QStringLiteral("10.9.9.9"), 81));
    // The device number is not part of the edit request.
    QCOMPARE(sys().calls.last(), QStringLiteral("Device.Edit(d1,New,u,p,10.9.9.9,81)"));
    const UDeviceInfo device = core()->getDevInfo(QStringLiteral("d1"));
    QCOMPARE(device.name, QStringLiteral("New"));
    QCOMPARE(device.ip, QStringLiteral("10.9.9.9"));
    QCOMPARE(device.port, 81);
    // The request carries none of the next four values, so they have to be taken over from the
    // cached entry: 8, AB-1, 2 and 5 all come from fillDevices(). The number passed to the call,
    // CHANGED, is not used for the cache either.
    QCOMPARE(device.channelCount, 8);
    QCOMPARE(device.devNo, QStringLiteral("AB-1"));
    QCOMPARE(device.status, 2);
    QCOMPARE(device.vender, 5);
    QCOMPARE(edited.at(0).at(0).value<UDeviceInfo>().channelCount, 8);

    // A failed answer must leave the cache alone and stay silent. The name is still New from the
    // first edit, and the signal count stays at 1.
    sys().results[QStringLiteral("Device.Edit")] = -1;
    QVERIFY(!core()->EditDevice(QStringLiteral("d1"), {}, QStringLiteral("Other"), {}, {}, {}, 1));
    QCOMPARE(core()->getDevInfo(QStringLiteral("d1")).name, QStringLiteral("New"));
    QCOMPARE(edited.count(), 1);
}

void tst_DevicesAndServers::deviceQueries()
{
    fillDevices();
    QCOMPARE(core()->GetDevice(QString()).size(), 2);
    QCOMPARE(core()->GetDevice(QStringLiteral("d2")).size(), 1);
    // Guids are compared with case, so D2 does not find d2.
    QVERIFY(core()->GetDevice(QStringLiteral("D2")).isEmpty());
    QCOMPARE(core()->getDeviceInfoByDeviceGuid(QStringLiteral("d2")).devNo, QStringLiteral("CD-2"));
    // A lookup without a match returns a default record. Callers tell it by the empty guid.
    QVERIFY(core()->getDevInfo(QStringLiteral("none")).guid.isEmpty());
    QCOMPARE(core()->getDeviceInfoByDeviceID(QStringLiteral("AB-1")).guid, QStringLiteral("d1"));
    // The two lookups by device number differ. getDeviceInfoByDeviceID() wants the exact letters,
    // so ab-1 finds nothing, while isExistByCloudNo() ignores case and finds AB-1.
    QVERIFY(core()->getDeviceInfoByDeviceID(QStringLiteral("ab-1")).guid.isEmpty());
    QVERIFY(core()->isExistByCloudNo(QStringLiteral("ab-1")));
    QVERIFY(!core()->isExistByCloudNo(QStringLiteral("zz")));
    QCOMPARE(core()->getDevChannelInfo(QStringLiteral("d1")).size(), 2);
    // An empty guid selects the channels of every device: two of d1 and one of d2.
    QCOMPARE(core()->getDevChannelInfo(QString()).size(), 3);
    QCOMPARE(core()->getDevChannelInfoByChannelGuid(QStringLiteral("c3")).deviceGuid,
             QStringLiteral("d2"));
    QVERIFY(core()->getDevChannelInfoByChannelGuid(QStringLiteral("nope")).channelGuid.isEmpty());
}

void tst_DevicesAndServers::channelFetchForOneDeviceKeepsOtherDevicesChannels()
{
    fillDevices();
    // The library now knows c9 alone. If the fetch for d1 replaced the whole cached list, c3 of d2
    // would be lost.
    sys().channels = {channelRecord("c9", "d1", 9)};
    bool answered = false;
    const QList<DeviceChancelInfo> ofD1 =
        core()->getDevChannelInfoFromSDK(QStringLiteral("d1"), answered);
    QCOMPARE(ofD1.size(), 1);
    QCOMPARE(ofD1.at(0).channelGuid, QStringLiteral("c9"));
    QCOMPARE(core()->getDevChannelInfo(QStringLiteral("d2")).size(), 1);
    // c1 and c2 gave way to c9, and c3 stayed, which makes two.
    QCOMPARE(core()->getDevChannelInfo(QString()).size(), 2);
}

void tst_DevicesAndServers::failedDeviceFetchKeepsCache()
{
    fillDevices();
    sys().results[QStringLiteral("Device.Get")] = -1;
    // Starts as true so that the check below proves the failed fetch cleared it.
    bool answered = true;
    // The fetch returns an empty list on failure, which looks the same as a store without devices.
    // The answered flag is what tells them apart.
    QVERIFY(core()->getDeviceFromSDK(QString(), answered).isEmpty());
    QVERIFY(!answered);
    QCOMPARE(core()->GetDevice(QString()).size(), 2);
}

void tst_DevicesAndServers::addServerSendsUserAndPasswordBeforeAddress()
{
    QSignalSpy added(core(), &UserManagerCore::signalAddServer);
    QVERIFY(core()->AddServer(QStringLiteral("N"), QStringLiteral("I"), QStringLiteral("U"),
                              QStringLiteral("P"), 80, 4));
    // AddServer() takes the address second, but the request sends it fourth, after user and
    // password. The one-letter values make a swapped pair visible.
    QCOMPARE(sys().calls.last(), QStringLiteral("Server.Add(N,U,P,I,80,4)"));
    const UServerInfo server = added.at(0).at(0).value<UServerInfo>();
    QCOMPARE(server.guid, QStringLiteral("guid-1"));
    QCOMPARE(server.ip, QStringLiteral("I"));
    QCOMPARE(server.user, QStringLiteral("U"));
    QCOMPARE(server.password, QStringLiteral("P"));
    QCOMPARE(server.type, 4);
    QCOMPARE(core()->GetServers(QStringLiteral("guid-1")).size(), 1);
}

void tst_DevicesAndServers::editServerKeepsTheStoredType()
{
    QVERIFY(core()->AddServer(QStringLiteral("N"), QStringLiteral("I"), {}, {}, 80, 1));
    QSignalSpy edited(core(), &UserManagerCore::signalEditServer);
    // The type 7 passed here is dropped: the request text has no type, and both the cache and the
    // signal keep the 1 from the add.
    QVERIFY(core()->EditServer(QStringLiteral("guid-1"), QStringLiteral("N2"), QStringLiteral("I2"),
                               QStringLiteral("U"), QStringLiteral("P"), 81, 7));
    QCOMPARE(sys().calls.last(), QStringLiteral("Server.Edit(guid-1,N2,U,P,I2,81)"));
    const UServerInfo server = core()->GetServers(QStringLiteral("guid-1")).at(0);
    QCOMPARE(server.name, QStringLiteral("N2"));
    QCOMPARE(server.type, 1);
    QCOMPARE(edited.at(0).at(0).value<UServerInfo>().type, 1);
}

void tst_DevicesAndServers::deleteServerSignalsTheGivenType()
{
    QVERIFY(core()->AddServer(QStringLiteral("N"), QStringLiteral("I"), {}, {}, 80, 1));
    QSignalSpy deleted(core(), &UserManagerCore::signalDeleteServer);
    // The server was added with type 1. The signal repeats the type given here and not the stored
    // one, so callers have to pass the type their listeners expect.
    QVERIFY(core()->DeleteServer(QStringLiteral("guid-1"), LinuxStorageServer));
    QVERIFY(core()->GetServers(QString()).isEmpty());
    QCOMPARE(deleted.at(0).at(1).value<SERVERTYPE>(), LinuxStorageServer);
}

void tst_DevicesAndServers::serverQueries()
{
    QVERIFY(!core()->isHaveAlarmServer());
    const UServerInfo none = core()->getAlarmServer();
    QVERIFY(none.guid.isEmpty());
    // Without an alarm server the result is a default record, with -1 for port and type.
    QCOMPARE(none.port, -1);
    QCOMPARE(none.type, -1);

    // Type 4 is what AlarmServer selects and 7 what LinuxStorageServer selects. With two alarm
    // servers cached, getAlarmServer() returns the one added last, B.
    QVERIFY(core()->AddServer(QStringLiteral("A"), {}, {}, {}, 1, 4));
    QVERIFY(core()->AddServer(QStringLiteral("S"), {}, {}, {}, 2, 7));
    QVERIFY(core()->AddServer(QStringLiteral("B"), {}, {}, {}, 3, 4));
    QVERIFY(core()->isHaveAlarmServer());
    QCOMPARE(core()->getAlarmServer().name, QStringLiteral("B"));
    QCOMPARE(core()->GetServersByType(AlarmServer).size(), 2);
    QCOMPARE(core()->GetServersByType(LinuxStorageServer).size(), 1);
    QVERIFY(core()->GetServersByType(SERVERTYPE(3)).isEmpty());
    QCOMPARE(core()->GetServers(QString()).size(), 3);
    QVERIFY(core()->GetServers(QStringLiteral("GUID-1")).isEmpty());
}

// Runs the private slots under a QCoreApplication, so no display is needed. The moc output is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_DevicesAndServers)
#include "tst_devicesandservers.moc"
