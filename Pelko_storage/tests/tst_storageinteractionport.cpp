/*
 * Drives StorageInteractionPort and checks both the results it returns and the calls that reach
 * the servers: stored server entries, the Windows store connection with its record lists, and the
 * Linux server's login and channel sets. Before each case the data store is wiped, the simulation
 * reset and a new port connected to the Linux server; the call log is cleared last, so a case
 * reads only its own calls. Calls may still be under way when a port method returns, so cases take
 * the outcome through result(), waitIdle() or a polling check before they look at the log. The
 * cases on bounded reading give a port of their own a fake storage object instead of the
 * simulation.
 */
#include <Pelko_storage/storageconfigsignals.h>
#include <Pelko_storage/storageinteractionport.h>

#include "fakestorage.h"
#include "matrixchannels.h"
#include "modulestart.h"
#include "pointconfigstore.h"
#include "portcalls.h"

#include <serversetup/serversetup_sim.h>

#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace PELKO_STORAGE_MODULE;

using modulestart::callNames;
using modulestart::callsNamed;
using portcalls::connectLinux;
using portcalls::result;

namespace {

// The Linux storage server every case talks to.
StorageServerInfo linuxStorage()
{
    StorageServerInfo info;
    info.name = QStringLiteral("Vault");
    info.ip = QStringLiteral("10.0.0.30");
    info.port = 7000;
    info.type = 2;
    info.user = QStringLiteral("admin");
    info.password = QStringLiteral("vaultpw");
    return info;
}

std::vector<StorageChannelRecord> sentRecords(const std::string &call)
{
    // Gives an empty list when the call was logged more than once as well as when it is absent, so
    // a caller's check for one record also proves that exactly one call went out.
    const std::vector<ServerSetupSim::Call> sent = callsNamed(call);
    return sent.size() == 1 ? sent.front().recordsAs<StorageChannelRecord>()
                            : std::vector<StorageChannelRecord>();
}

// Taking the array by reference lets the compiler deduce N, so the whole field is overwritten and
// no terminator is left. A plain pointer would not match this template.
template <size_t N> void fill(char (&field)[N], char c)
{
    std::memset(field, c, N);
}

} // namespace

// The port over the simulated storage servers (and, for answers they never
// give, a server scripted byte by byte), with the data center on a local store.
class tst_StorageInteractionPort : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void storesEachTypeAsItsServerType_data();
    void storesEachTypeAsItsServerType();
    void refusedServerRecordsReturnFalse();
    void configuredKindFollowsTheDataCenterOrder_data();
    void configuredKindFollowsTheDataCenterOrder();
    void missingInterfacesSendNothing();
    void storeAnswersCarryTheirConnectionAndRequest();
    void linuxLoginFollowsOnlyASuccessfulConnect();

    void addingNoChannelsSendsNothing();
    void settingNoChannelsOnlyResets();
    void failedResetSendsNoAdd();
    void channelSetsSendAtMostThreeHundred_data();
    void channelSetsSendAtMostThreeHundred();
    void channelRecordsCarryTheAccountSystemsData_data();
    void channelRecordsCarryTheAccountSystemsData();
    void unknownChannelGivesEmptyDeviceData();

    void serverChannelsAreNamedFromTheAccountSystem();
    void channelCountIsReadBounded_data();
    void channelCountIsReadBounded();
    void unterminatedTextsAreReadBounded();

private:
    PointConfigStore m_store;
    // Rebuilt by init() for each case and dropped by cleanup(), so no connection or request count
    // carries over from one case to the next.
    std::unique_ptr<StorageInteractionPort> m_port;
};

void tst_StorageInteractionPort::initTestCase()
{
    QVERIFY(m_store.open());
}

void tst_StorageInteractionPort::init()
{
    QVERIFY(m_store.wipe());
    // The reset comes before the port is built and connected, since it would otherwise wipe the
    // state of the connection the case is to use. Clearing the log comes last, to drop the calls
    // made by that connect.
    ServerSetupSim::reset();
    m_port.reset(new StorageInteractionPort(StorageInterfaces::fromLibrary()));
    QCOMPARE(connectLinux(*m_port, linuxStorage()), 0);
    ServerSetupSim::clearCalls();
}

void tst_StorageInteractionPort::cleanup()
{
    // QtTest runs this after a failed case too, so the port is gone before the next init() wipes
    // the store and resets the simulation.
    m_port.reset();
}

void tst_StorageInteractionPort::cleanupTestCase()
{
    m_store.close();
}

void tst_StorageInteractionPort::storesEachTypeAsItsServerType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("serverType");
    // Only type 1 is stored as server type 1; everything else, including 0 and the unknown 5,
    // becomes 7.
    QTest::newRow("Windows") << 1 << 1;
    QTest::newRow("Linux") << 2 << 7;
    QTest::newRow("none chosen") << 0 << 7;
    QTest::newRow("unknown") << 5 << 7;
}

void tst_StorageInteractionPort::storesEachTypeAsItsServerType()
{
    QFETCH(int, type);
    QFETCH(int, serverType);
    StorageServerInfo info = linuxStorage();
    info.type = type;
    QVERIFY(m_port->addServer(info));
    QList<UServerInfo> servers = m_store.core()->GetServers(QString());
    QCOMPARE(servers.size(), 1);
    QCOMPARE(int(servers.front().type), serverType);

    // An edit carries no type: the account system keeps the one stored.
    info.guid = servers.front().guid;
    // Picks a type that would be stored differently, so an edit that did carry it would show. In
    // the Linux row 7 is stored and the edit names type 1, which would give 1; in the Windows row
    // it names 2, which would give 7.
    info.type = type == 1 ? 2 : 1;
    info.name = QStringLiteral("Vault 2");
    QVERIFY(m_port->editServer(info));
    servers = m_store.core()->GetServers(QString());
    QCOMPARE(servers.size(), 1);
    QCOMPARE(int(servers.front().type), serverType);
    QCOMPARE(servers.front().name, QStringLiteral("Vault 2"));
}

void tst_StorageInteractionPort::refusedServerRecordsReturnFalse()
{
    StorageServerInfo info = linuxStorage();
    QVERIFY(m_port->addServer(info));
    // The entry has to be stored before the refusals are set up, or there would be nothing for the
    // edit to fail on. value(0) gives a default entry for an empty list instead of reading past
    // its end.
    info.guid = m_store.core()->GetServers(QString()).value(0).guid;
    QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_server")));
    QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_server"), QStringLiteral("UPDATE")));
    QVERIFY(!m_port->addServer(linuxStorage()));
    info.name = QStringLiteral("Vault 2");
    QVERIFY(!m_port->editServer(info));
    const QList<UServerInfo> servers = m_store.core()->GetServers(QString());
    // Neither refused write may leave a trace: there is still one server, under its old name.
    QCOMPARE(servers.size(), 1);
    QCOMPARE(servers.front().name, QStringLiteral("Vault"));
}

void tst_StorageInteractionPort::configuredKindFollowsTheDataCenterOrder_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<int>("kind");
    QTest::newRow("no server") << QList<int>{} << 0;
    // These are the data center's server types, not the port's: 1 gives kind 1, 7 gives kind 2,
    // and the others used here are passed over. In {2, 7, 1} the 2 is skipped and the 7 comes
    // before the 1, so the kind is 2.
    QTest::newRow("no storage server") << QList<int>{2, 4, 6} << 0;
    QTest::newRow("Linux before Windows") << QList<int>{2, 7, 1} << 2;
    QTest::newRow("Windows before Linux") << QList<int>{6, 1, 7} << 1;
}

void tst_StorageInteractionPort::configuredKindFollowsTheDataCenterOrder()
{
    QFETCH(QList<int>, types);
    QFETCH(int, kind);
    int n = 0;
    // Adds the servers in the order of the row, since that order decides the kind, with a distinct
    // name and address for each.
    for (int type : types) {
        ++n;
        QVERIFY(m_store.core()->AddServer(QStringLiteral("server %1").arg(n),
                                          QStringLiteral("10.0.1.%1").arg(n), QString(), QString(),
                                          6000, type));
    }
    QCOMPARE(m_port->configuredServerKind(), kind);
}

void tst_StorageInteractionPort::missingInterfacesSendNothing()
{
    // The braces matter: with parentheses this line would declare a function instead of a port.
    // Default interfaces hold no functions for making a storage or store object, so each operation
    // has to answer by itself.
    StorageInteractionPort port{StorageInterfaces()};
    ServerSetupSim::clearCalls();
    QCOMPARE(port.connectStore(QStringLiteral("10.0.0.31"), 9000, QStringLiteral("admin"),
                               QStringLiteral("pw")),
             quint64(0));
    port.disconnectStore();
    port.getStoreRecordRes();
    QCOMPARE(result(port.setStoreRecordRes(&port, QString(), {})),
             StorageInteractionPort::NoInterfaceResult);
    QVERIFY(!port.postStoreRecordRes(nullptr, {}, nullptr));
    QCOMPARE(connectLinux(port, linuxStorage()), StorageInteractionPort::NoInterfaceResult);
    QCOMPARE(port.linuxConnection(), quint64(0));
    port.disconnectLinuxStorage();
    QCOMPARE(result(port.addLinuxChannels(&port, QString(), {QStringLiteral("x")})),
             StorageInteractionPort::NoInterfaceResult);
    QCOMPARE(result(port.setLinuxChannels(&port, QString(), {})),
             StorageInteractionPort::NoInterfaceResult);
    QCOMPARE(result(port.deleteLinuxChannels(&port, QString(), {})),
             StorageInteractionPort::NoInterfaceResult);
    // Starts with one entry in the list, so the check below shows that a read without an interface
    // empties it rather than leaving old channels behind.
    QList<StorageChannelInfo> channels{StorageChannelInfo()};
    QCOMPARE(port.linuxChannelRead().run(channels), StorageInteractionPort::NoInterfaceResult);
    QVERIFY(channels.isEmpty());
    // Waits before reading the log, because a call still queued would otherwise be missed and the
    // check would pass too early.
    QVERIFY(port.waitIdle(5000));
    QVERIFY(ServerSetupSim::calls().empty());
}

void tst_StorageInteractionPort::storeAnswersCarryTheirConnectionAndRequest()
{
    QSignalSpy results(StorageConfigSignals::instance(),
                       &StorageConfigSignals::sigConnectStoreResult);
    QSignalSpy lists(StorageConfigSignals::instance(), &StorageConfigSignals::sigRecordRes);
    QSignalSpy sent(m_port.get(), &StorageInteractionPort::storeRecordResSent);
    // The first server answers late, after the second was connected.
    ServerSetupSim::setCallRule([](const std::string &server, const std::string &call) {
        return server == "10.0.0.60" && call == "store connect" ? ServerSetupSim::Answer::late(100)
                                                                : ServerSetupSim::Answer();
    });
    const quint64 first = m_port->connectStore(QStringLiteral("10.0.0.60"), 9000,
                                               QStringLiteral("admin"), QStringLiteral("pw"));
    // Sent (a connect given up before it goes out is not sent).
    QVERIFY(m_port->waitIdle(5000));
    const quint64 second = m_port->connectStore(QStringLiteral("10.0.0.61"), 9000,
                                                QStringLiteral("admin"), QStringLiteral("pw"));
    QVERIFY(first != 0 && second != 0 && first != second);
    // The newer connection takes over as the current session at once, before its own connect has
    // been answered.
    QCOMPARE(m_port->storeSession(), second);
    // Each connection's calls go in order on its own line; the new interface
    // registers at once, on the GUI thread, reaching no server.
    QVERIFY(m_port->waitIdle(5000));
    ServerSetupSim::waitIdle();
    // Both servers have answered by now, yet one result is expected: the late answer belongs to
    // the replaced connection and is not announced. Its id, the third argument, has to be the
    // second connection's.
    QTRY_COMPARE(results.size(), 1);
    QCOMPARE(results.at(0).at(2).value<quint64>(), second);
    std::vector<std::string> firstCalls, secondCalls;
    for (const ServerSetupSim::Call &call : ServerSetupSim::calls())
        (call.server == "10.0.0.60" ? firstCalls : secondCalls).push_back(call.name);
    QCOMPARE(firstCalls, (std::vector<std::string>{"store connect", "store disconnect"}));
    QCOMPARE(secondCalls, (std::vector<std::string>{"store RegisterCallback", "store connect"}));

    // Lists answer the requests in order; an accepted one is announced as
    // sent.
    _ST_ChnInfoName channel;
    // Clears the record so that the fields not set below go out as zeros and empty texts.
    std::memset(&channel, 0, sizeof channel);
    std::strcpy(channel.info.szDevNo, "KX5");
    channel.info.nChannel = 2;
    QCOMPARE(result(m_port->setStoreRecordRes(m_port.get(), QString(), {channel})), 0);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).at(0).value<quint64>(), second);
    // Requests are numbered from 1 within a connection: this list is request 1 and the fetch that
    // follows is request 2.
    QCOMPARE(sent.at(0).at(1).value<quint64>(), quint64(1));
    QCOMPARE(sent.at(0).at(2).value<QVector<_ST_ChnInfoName>>().size(), 1);
    m_port->getStoreRecordRes();
    // getStoreRecordRes() gives nothing to wait on, so both the request count and the arriving
    // lists are polled.
    QTRY_COMPARE(m_port->storeRequests(), quint64(2));
    QTRY_COMPARE(lists.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(lists.at(i).at(0).toInt(), 1);
        QCOMPARE(lists.at(i).at(2).value<quint64>(), second);
        // The answers pair up with the requests by order: the first list carries 1, for the set,
        // and the second carries 2, for the fetch.
        QCOMPARE(lists.at(i).at(3).value<quint64>(), quint64(i + 1));
    }

    // A refused list is neither counted nor announced.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "store setStoreRecordRes" ? ServerSetupSim::Answer::fails(3)
                                                 : ServerSetupSim::Answer();
    });
    // The server's code 3 is passed on unchanged. A refused request must not take a number, or
    // later answers would be matched to the wrong request.
    QCOMPARE(result(m_port->setStoreRecordRes(m_port.get(), QString(), {channel})), 3);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(m_port->storeRequests(), quint64(2));

    // A disconnect ends the session.
    m_port->disconnectStore();
    QVERIFY(m_port->storeSession() != second);
    // The count belongs to the connection, so it starts again from 0 once that connection ends.
    QCOMPARE(m_port->storeRequests(), quint64(0));
}

void tst_StorageInteractionPort::linuxLoginFollowsOnlyASuccessfulConnect()
{
    // The connection made by init() goes first.
    m_port->disconnectLinuxStorage();
    // The disconnect is carried out later, so the log may be cleared only once the port is idle;
    // otherwise "storage disconnect" could turn up among the calls compared below.
    QVERIFY(m_port->waitIdle(5000));
    ServerSetupSim::clearCalls();
    ServerSetupSim::setConnectRule(
        [](const std::string &ip, int) { return ip == "10.0.0.30" ? CONN_FAILED : CONN_OK; });
    QVERIFY(connectLinux(*m_port, linuxStorage()) != 0);
    QCOMPARE(m_port->linuxConnection(), quint64(0));
    QVERIFY(m_port->waitIdle(5000));
    // A login must not follow a failed connect, so the connect is the only call logged.
    QCOMPARE(callNames(), std::vector<std::string>{"storage connect"});
    const ServerSetupSim::Call connect = callsNamed("storage connect").front();
    QCOMPARE(connect.args,
             (std::vector<std::string>{"1", "admin", "10.0.0.30:7000"})); // mode, user, address
    QCOMPARE(connect.password, std::string("vaultpw"));

    ServerSetupSim::clearCalls();
    // In the second half the connect succeeds and the login is refused with 5. The port hands back
    // the login's code and keeps no connection id.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "storage login" ? ServerSetupSim::Answer::fails(5)
                                       : ServerSetupSim::Answer();
    });
    StorageServerInfo other = linuxStorage();
    other.ip = QStringLiteral("10.0.0.32");
    QCOMPARE(connectLinux(*m_port, other), 5);
    QCOMPARE(m_port->linuxConnection(), quint64(0));
    // The connection the refused login leaves is ended.
    QVERIFY(m_port->waitIdle(5000));
    QCOMPARE(callNames(),
             (std::vector<std::string>{"storage connect", "storage login", "storage disconnect"}));
}

void tst_StorageInteractionPort::addingNoChannelsSendsNothing()
{
    // An empty addition counts as a success, with result 0, without troubling the server.
    QCOMPARE(result(m_port->addLinuxChannels(m_port.get(), QString(), {})), 0);
    QVERIFY(ServerSetupSim::calls().empty());
}

void tst_StorageInteractionPort::settingNoChannelsOnlyResets()
{
    const QString device = addMatrixDevice({QStringLiteral("KX5"), 2, 2});
    QVERIFY(!device.isEmpty());
    QCOMPARE(
        result(m_port->addLinuxChannels(
            m_port.get(), QString(), {matrixChannelGuid(device, 1), matrixChannelGuid(device, 2)})),
        0);
    // Shows that the server really holds two channels first; without this the empty list at the
    // end would prove nothing.
    QCOMPARE(ServerSetupSim::storageChannels("10.0.0.30").size(), size_t(2));
    ServerSetupSim::clearCalls();

    QCOMPARE(result(m_port->setLinuxChannels(m_port.get(), QString(), {})), 0);
    // The reset alone empties the server's set, so no add with zero records may follow it.
    QCOMPARE(callNames(), std::vector<std::string>{"storage resetChannels"});
    QVERIFY(ServerSetupSim::storageChannels("10.0.0.30").empty());
}

void tst_StorageInteractionPort::failedResetSendsNoAdd()
{
    const QString device = addMatrixDevice({QStringLiteral("KX5"), 2, 1});
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "storage resetChannels" ? ServerSetupSim::Answer::fails(3)
                                               : ServerSetupSim::Answer();
    });
    // Setting channels is a reset followed by an add. When the reset fails its code 3 is the
    // result and the add is left out, since it would mix the new channels with those still on the
    // server.
    QCOMPARE(
        result(m_port->setLinuxChannels(m_port.get(), QString(), {matrixChannelGuid(device, 1)})),
        3);
    QCOMPARE(callNames(), std::vector<std::string>{"storage resetChannels"});
}

void tst_StorageInteractionPort::channelSetsSendAtMostThreeHundred_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("sent");
    QTest::newRow("add 300") << "add" << 300 << 300;
    // Of 301 channels the first 300 go out and the rest is dropped, while the call still reports
    // success.
    QTest::newRow("add 301") << "add" << 301 << 300;
    QTest::newRow("set 301") << "set" << 301 << 300;
    QTest::newRow("delete 301") << "delete" << 301 << 300;
    // Deleting nothing still sends a call with a count of 0, unlike adding nothing, which sends no
    // call.
    QTest::newRow("delete none") << "delete" << 0 << 0;
}

void tst_StorageInteractionPort::channelSetsSendAtMostThreeHundred()
{
    QFETCH(QString, operation);
    QFETCH(int, channels);
    QFETCH(int, sent);
    // Three channels, named over and over: the records say which place in
    // the list each came from.
    const QString device = addMatrixDevice({QStringLiteral("KX5"), 2, 3});
    QVERIFY(!device.isEmpty());
    QStringList guids;
    // i % 3 + 1 runs 1, 2, 3, 1 and so on. The last place sent, i = 299, holds channel 3, and the
    // dropped i = 300 would hold channel 1.
    for (int i = 0; i < channels; ++i)
        guids << matrixChannelGuid(device, i % 3 + 1);

    std::string call;
    if (operation == QLatin1String("add")) {
        QCOMPARE(result(m_port->addLinuxChannels(m_port.get(), QString(), guids)), 0);
        call = "storage addChannels";
    } else if (operation == QLatin1String("set")) {
        QCOMPARE(result(m_port->setLinuxChannels(m_port.get(), QString(), guids)), 0);
        // A set puts its channels out through the add that follows the reset, so its records are
        // looked up under the same call name as an add.
        call = "storage addChannels";
    } else {
        QCOMPARE(result(m_port->deleteLinuxChannels(m_port.get(), QString(), guids)), 0);
        call = "storage deleteChannels";
    }
    const std::vector<ServerSetupSim::Call> calls = callsNamed(call);
    QCOMPARE(calls.size(), size_t(1));
    // The log keeps arguments as text, hence to_string(). The announced count and the number of
    // records are checked separately, as they have to agree.
    QCOMPARE(calls.front().args, std::vector<std::string>{std::to_string(sent)});
    const std::vector<StorageChannelRecord> records =
        calls.front().recordsAs<StorageChannelRecord>();
    QCOMPARE(int(records.size()), sent);
    for (int i = 0; i < sent; ++i)
        QCOMPARE(records[size_t(i)].nChannel, i % 3 + 1);
}

void tst_StorageInteractionPort::channelRecordsCarryTheAccountSystemsData_data()
{
    QTest::addColumn<QString>("devNo");
    QTest::addColumn<int>("nPrefix");
    // The prefix flag is 1 when the device number begins with N in either case. An N further in,
    // as in AN1, does not count.
    QTest::newRow("N") << "N1" << 1;
    QTest::newRow("n") << "n1" << 1;
    QTest::newRow("A") << "A1" << 0;
    QTest::newRow("N later") << "AN1" << 0;
}

void tst_StorageInteractionPort::channelRecordsCarryTheAccountSystemsData()
{
    QFETCH(QString, devNo);
    QFETCH(int, nPrefix);
    MatrixDevice device{devNo, 2, 4};
    device.name = QStringLiteral("北门 gate"); // GBK on the wire
    device.ip = QStringLiteral("10.0.0.7");
    const QString guid = addMatrixDevice(device);
    QVERIFY(!guid.isEmpty());

    QCOMPARE(
        result(m_port->addLinuxChannels(m_port.get(), QString(), {matrixChannelGuid(guid, 2)})), 0);
    const std::vector<StorageChannelRecord> records = sentRecords("storage addChannels");
    QCOMPARE(records.size(), size_t(1));
    const StorageChannelRecord &r = records.front();
    QCOMPARE(QString::fromLocal8Bit(r.szDevNo), devNo);
    // The two Chinese characters become two GBK bytes each, b1 b1 and c3 c5, while the ASCII rest
    // of the name stays as it is.
    QCOMPARE(QByteArray(r.szDevName), QByteArray("\xb1\xb1\xc3\xc5 gate"));
    QCOMPARE(QByteArray(r.szDevIP), QByteArray("10.0.0.7"));
    // The port, the user and the password below are not set by this case; they come from the
    // defaults that addMatrixDevice() stores.
    QCOMPARE(r.nDevPort, 8000);
    QCOMPARE(r.nChannelCount, 4);
    QCOMPARE(r.nChannel, 2);
    QCOMPARE(r.nPrefix, nPrefix);
    QCOMPARE(QByteArray(r.szUser), QByteArray("admin"));
    QCOMPARE(QByteArray(r.szStatus), QByteArray("connecting"));

    // makeChannelInfo() needs no port object and no server. It gives the device name as Qt text,
    // so it is compared with the original and not with the GBK bytes.
    const StorageChannelInfo info =
        StorageInteractionPort::makeChannelInfo(matrixChannelGuid(guid, 2));
    QCOMPARE(info.password, QStringLiteral("devpw"));
    QCOMPARE(info.channelGuid, matrixChannelGuid(guid, 2));
    QCOMPARE(info.deviceName, device.name);
}

void tst_StorageInteractionPort::unknownChannelGivesEmptyDeviceData()
{
    // A channel that cannot be found does not fail the call: its record goes out with empty device
    // texts and zero numbers. Only the status is filled in regardless, as "connecting".
    QCOMPARE(result(m_port->addLinuxChannels(m_port.get(), QString(),
                                             {QStringLiteral("no-such-channel")})),
             0);
    const std::vector<StorageChannelRecord> records = sentRecords("storage addChannels");
    QCOMPARE(records.size(), size_t(1));
    QCOMPARE(records.front().szDevNo[0], '\0');
    QCOMPARE(records.front().szDevIP[0], '\0');
    QCOMPARE(records.front().nDevPort, 0);
    QCOMPARE(records.front().nChannel, 0);
    QCOMPARE(records.front().nPrefix, 0);
    QCOMPARE(QByteArray(records.front().szStatus), QByteArray("connecting"));
}

void tst_StorageInteractionPort::serverChannelsAreNamedFromTheAccountSystem()
{
    const QString guid = addMatrixDevice({QStringLiteral("KX5"), 2, 2});
    QVERIFY(!guid.isEmpty());
    // Channel 2 is added before channel 1 on purpose, so the checks below show that the list keeps
    // the server's order and is not sorted by channel number.
    QCOMPARE(
        result(m_port->addLinuxChannels(m_port.get(), QString(),
                                        {matrixChannelGuid(guid, 2), matrixChannelGuid(guid, 1)})),
        0);
    // A channel the account system does not know, as another client sent it.
    StorageChannelRecord stranger{};
    std::strcpy(stranger.szDevName, "Elsewhere");
    std::strcpy(stranger.szDevNo, "ZZ9");
    stranger.nChannel = 1;
    // A second client of the same simulated server, with its own connect. It puts the record in
    // without going through the port, and has to be released by hand.
    IStorageConfig *other = GetStorageConfig();
    QCOMPARE(other->connect(1, "admin", "vaultpw", "10.0.0.30", 7000), 0);
    QCOMPARE(other->addChannels(&stranger, 1), 0);
    ReleaseStorageConfig(other);
    // Gives one channel a status of its own, so a status assigned to the wrong row would show.
    ServerSetupSim::setStorageStatusRule([](const std::string &, const std::string &device,
                                            int channel) {
        return device == "KX5" && channel == 1 ? std::string("nopower") : std::string("connected");
    });

    // As the channel table reads them, then names them on the GUI thread.
    QList<StorageChannelInfo> channels;
    // Reading and naming are two steps: the read only collects what the server sent, and
    // nameLinuxChannels() then completes the entries in place from the account system.
    QCOMPARE(m_port->linuxChannelRead().run(channels), 0);
    StorageInteractionPort::nameLinuxChannels(channels);
    QCOMPARE(channels.size(), 3);
    QCOMPARE(channels[0].channelGuid, matrixChannelGuid(guid, 2));
    QCOMPARE(channels[0].channelNo, 2);
    QCOMPARE(channels[0].deviceName, QStringLiteral("Gate"));
    QCOMPARE(channels[0].status, QStringLiteral("connected"));
    QCOMPARE(channels[0].password, QStringLiteral("devpw"));
    QCOMPARE(channels[0].channelCount, 2);
    QCOMPARE(channels[1].channelGuid, matrixChannelGuid(guid, 1));
    QCOMPARE(channels[1].status, QStringLiteral("nopower"));
    // The record's own device name is not read.
    QVERIFY(channels[2].channelGuid.isEmpty());
    QVERIFY(channels[2].deviceName.isEmpty());
    // The device number is taken from the server's record, so it remains even when the account
    // system has no match.
    QCOMPARE(channels[2].deviceNo, QStringLiteral("ZZ9"));
}

void tst_StorageInteractionPort::channelCountIsReadBounded_data()
{
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("read");
    QTest::newRow("none") << 0 << 0 << 0;
    QTest::newRow("full") << 300 << 0 << 300;
    // A server may report more than the 300 records there is room for; 500 is cut to 300 and still
    // counts as a success. A negative count is an error code, returned as it is, with no channels
    // read.
    QTest::newRow("above the capacity") << 500 << 0 << 300;
    QTest::newRow("failure") << -3 << -3 << 0;
}

void tst_StorageInteractionPort::channelCountIsReadBounded()
{
    QFETCH(int, reported);
    // This local hides portcalls::result() for the rest of the function, so that helper cannot be
    // called here.
    QFETCH(int, result);
    QFETCH(int, read);
    FakeStorage fake;
    fake.channels.resize(300);
    // Numbers the records 1 to 300, so the last channel's number equals the count of those read
    // from the start of the buffer.
    for (size_t i = 0; i < fake.channels.size(); ++i) {
        std::strcpy(fake.channels[i].szDevNo, "KX5");
        fake.channels[i].nChannel = int(i + 1);
    }
    fake.channelCount = reported;
    StorageInterfaces interfaces;
    // The port gets a pointer to a local object, so the release function must not delete it. Since
    // fake is declared before the port, it is destroyed after it and is still there when the port
    // lets go.
    interfaces.newStorage = [&fake] { return &fake; };
    interfaces.releaseStorage = FakeStorage::release;
    StorageInteractionPort port(interfaces);
    QCOMPARE(connectLinux(port, StorageServerInfo()), 0);

    // The entry put in beforehand has to vanish in the rows that read nothing, the failed one
    // included.
    QList<StorageChannelInfo> channels{StorageChannelInfo()};
    QCOMPARE(port.linuxChannelRead().run(channels), result);
    QCOMPARE(channels.size(), read);
    if (read > 0)
        QCOMPARE(channels.last().channelNo, read);
}

void tst_StorageInteractionPort::unterminatedTextsAreReadBounded()
{
    FakeStorage fake;
    // Every text fills its field to the last byte; the last record ends the
    // buffer, so reading past a field would read past the buffer.
    fake.channels.resize(300);
    for (StorageChannelRecord &r : fake.channels) {
        fill(r.szDevName, 'D');
        fill(r.szDevNo, 'K');
        fill(r.szDevIP, '1');
        fill(r.szUser, 'u');
        fill(r.szPassword, 'p');
        fill(r.szStatus, 's');
    }
    fake.channelCount = 300;
    StorageInterfaces interfaces;
    interfaces.newStorage = [&fake] { return &fake; };
    interfaces.releaseStorage = FakeStorage::release;
    StorageInteractionPort port(interfaces);
    QCOMPARE(connectLinux(port, StorageServerInfo()), 0);

    QList<StorageChannelInfo> channels;
    QCOMPARE(port.linuxChannelRead().run(channels), 0);
    QCOMPARE(channels.size(), 300);
    // The last record is the telling one, because no further record follows it in the buffer.
    const StorageChannelInfo &last = channels.last();
    // Each text has to come out at the full length of its field, 16 or 32 characters: a shorter
    // one would lose its last character, a longer one would run into the next field.
    QCOMPARE(last.deviceNo, QString(16, QLatin1Char('K')));
    QCOMPARE(last.ip, QString(16, QLatin1Char('1')));
    QCOMPARE(last.user, QString(32, QLatin1Char('u')));
    QCOMPARE(last.password, QString(32, QLatin1Char('p')));
    QCOMPARE(last.status, QString(32, QLatin1Char('s')));
}

// The .moc include below has to stay in this file, as the class with Q_OBJECT is declared here and
// not in a header.
QTEST_MAIN(tst_StorageInteractionPort)
#include "tst_storageinteractionport.moc"
