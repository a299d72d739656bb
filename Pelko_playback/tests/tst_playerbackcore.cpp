#include <Pelko_playback/playerbackcore.h>

#include <pelkodatacenter/userdatacache.h>
#include <serversetup/serversetup_sim.h>
#include <streamview/streamview_sim.h>

#include "childexit.h"

#include <QtTest>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCodec>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace PELKO_PLAYBACK_MODULE {

namespace {

// Records the types of the events it receives.
class EventRecorder : public QObject
{
public:
    QList<int> types;
    int count(int type) const { return types.count(type); }

protected:
    void customEvent(QEvent *event) override { types.append(event->type()); }
};

// A storage server with a user and a password of its own: "keeper-11" and
// "pw-11" for 127.0.0.11.
UServerInfo server(const QString &ip, int type)
{
    const QString own = ip.section(QLatin1Char('.'), -1);
    UServerInfo info;
    info.guid = ip;
    info.name = QStringLiteral("store ") + ip;
    info.ip = ip;
    info.port = 6000;
    info.user = QStringLiteral("keeper-") + own;
    info.password = QStringLiteral("pw-") + own;
    info.type = type;
    return info;
}

// Channel "c3" is channel 3 ("gate") of device "KX5"; "c9" channel 9 of
// device "OFF1". Tests may give device d1 another number, c3 another name.
void fillCache(const QString &kx5Number = QStringLiteral("KX5"),
               const QString &gateName = QStringLiteral("gate"), const QString &kx5User = QString())
{
    auto *cache = DATACore::UserDataCache::instance();
    UDeviceInfo kx5;
    kx5.guid = QStringLiteral("d1");
    kx5.devNo = kx5Number;
    kx5.ip = QStringLiteral("127.0.0.5");
    kx5.port = 8000;
    kx5.user = kx5User;
    UDeviceInfo off = kx5;
    off.guid = QStringLiteral("d2");
    off.devNo = QStringLiteral("OFF1");
    cache->setList_device_info({kx5, off});
    RegionChannelInfo c3;
    c3.regionGuid = QStringLiteral("a1");
    c3.channel.channelGuid = QStringLiteral("c3");
    c3.channel.deviceGuid = QStringLiteral("d1");
    c3.channel.channelNum = 3;
    c3.channel.channelName = gateName;
    RegionChannelInfo c9 = c3;
    c9.channel.channelGuid = QStringLiteral("c9");
    c9.channel.deviceGuid = QStringLiteral("d2");
    c9.channel.channelNum = 9;
    cache->setList_region_channel_info({c3, c9});
}

QStringList playerCalls(const QString &prefix)
{
    QStringList calls;
    for (const std::string &line : PlayerSim_CallLog()) {
        const QString text = QString::fromStdString(line);
        if (text.startsWith(prefix))
            calls.append(text);
    }
    return calls;
}

int offlineRule(const char *deviceNumber, void *)
{
    return std::strcmp(deviceNumber, "OFF1") != 0;
}

// The servers' calls of a name, each as "<server address> <arguments>"; a
// record-index request with the device number, channel and user it carried.
QStringList serverCalls(const std::string &name)
{
    QStringList calls;
    for (const ServerSetupSim::Call &call : ServerSetupSim::calls()) {
        if (call.name != name)
            continue;
        QString line = QString::fromStdString(call.server);
        for (const std::string &arg : call.args)
            line += QLatin1Char(' ') + QString::fromStdString(arg);
        for (const _ST_ChnInfoName &request : call.recordsAs<_ST_ChnInfoName>()) {
            line += QStringLiteral(" %1 %2 user '%3'")
                        .arg(QLatin1String(request.info.szDevNo))
                        .arg(request.info.nChannel)
                        .arg(QLatin1String(request.info.szUser));
        }
        calls.append(line);
    }
    return calls;
}

QByteArray gbk(const QString &text)
{
    return QTextCodec::codecForName("GBK")->fromUnicode(text);
}

// What the Windows storage server at the address records: KX5's channel 3,
// after the channels given first.
void storeRecords(const char *ip, const QList<QPair<QByteArray, int>> &before)
{
    std::vector<_ST_ChnInfoName> records;
    for (const auto &channel : before + QList<QPair<QByteArray, int>>{{"KX5", 3}}) {
        _ST_ChnInfoName record{};
        std::strncpy(record.info.szDevNo, channel.first.constData(),
                     sizeof record.info.szDevNo - 1);
        record.info.nChannel = channel.second;
        records.push_back(record);
    }
    IStoreConfig *store = GetStoreConfig();
    store->connect(ip, 6000, "seed", "seed");
    store->setStoreRecordRes(records.data(), int(records.size()));
    ReleaseStoreConfig(store);
}

} // namespace

class PlayerBackCoreTest : public QObject
{
    Q_OBJECT

    PlayerBackCore *core() { return PlayerBackCore::instance(); }

    // The Linux storage server at the address answers each query's connect
    // only after the time given.
    static void holdQueries(const std::string &ip, int answerMs)
    {
        ServerSetupSim::setCallRule(
            [ip, answerMs](const std::string &server, const std::string &call) {
                return server == ip && call == "storage connect"
                           ? ServerSetupSim::Answer::late(answerMs)
                           : ServerSetupSim::Answer();
            });
    }

    // The one storage server: a Linux one at the address that holds each
    // query for the time given and has the camera as its channel 9.
    void onlySlowLinuxServer(const std::string &ip, int answerMs)
    {
        DATACore::UserDataCache::instance()->setList_server_info(
            {server(QString::fromStdString(ip), LinuxStorageServer)});
        holdQueries(ip, answerMs);
        ServerSetupSim::setStorageQueryRule(
            [](const std::string &, const std::string &, int) { return 9; });
        ServerSetupSim::clearCalls();
        PlayerSim_ClearCallLog();
    }

    // Waits until every answer queued so far reached the GUI thread.
    void settle()
    {
        ServerSetupSim::waitIdle();
        QTest::qWait(0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        fillCache();
        core()->setEventReceiver(&m_events);
    }
    void init()
    {
        fillCache();
        PlayerSim_Reset();
        PlayerSim_SetOnlineRule(&offlineRule, nullptr);
        ServerSetupSim::reset();
        DATACore::UserDataCache::instance()->setList_server_info({});
        core()->setStepTimeout(PlayerBackCore::DefaultStepTimeoutMs);
        QCoreApplication::processEvents();
        m_events.types.clear();
    }
    void cleanup()
    {
        // No search of a test reaches into the next one.
        QTemporaryDir none;
        QDir folder(none.path());
        core()->searchLocalRecords(QStringLiteral("c3"), folder);
        ServerSetupSim::reset();
    }

    void filterNamesDeviceAndTwoDigitChannel_data()
    {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("filter");
        QTest::newRow("3") << QByteArray("KX5") << 3 << QStringLiteral("KX5-03-*.mp4");
        QTest::newRow("108") << QByteArray("KX5") << 108 << QStringLiteral("KX5-108-*.mp4");
        QTest::newRow("no device") << QByteArray() << 3 << QStringLiteral("-03-*.mp4");
    }
    void filterNamesDeviceAndTwoDigitChannel()
    {
        QFETCH(QByteArray, device);
        QFETCH(int, channel);
        QFETCH(QString, filter);
        _ST_ChnInfo info;
        std::memset(&info, 0, sizeof info);
        std::strncpy(info.szDevNo, device.constData(), sizeof info.szDevNo - 1);
        info.nChannel = channel;
        QCOMPARE(PlayerBackCore::localRecordFilter(info), filter);
    }

    void filePatternMatchesOnlyThatDevicesFiles_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("only");
        // Each device number's pattern characters match only themselves; a
        // "%1" in it is not filled with the channel.
        QTest::newRow("star") << "A*1"
                              << "A*1-03-080000.mp4";
        QTest::newRow("question mark") << "A?1"
                                       << "A?1-03-080000.mp4";
        QTest::newRow("bracket") << "A[1]"
                                 << "A[1]-03-080000.mp4";
        QTest::newRow("backslash") << "A\\1"
                                   << "A\\1-03-080000.mp4";
        QTest::newRow("marker") << "%1"
                                << "%1-03-080000.mp4";
        QTest::newRow("plain") << "A1"
                               << "A1-03-080000.mp4";
    }
    void filePatternMatchesOnlyThatDevicesFiles()
    {
        QFETCH(QString, device);
        QFETCH(QString, only);
        QTemporaryDir dir;
        for (const char *name : {"A*1-03-080000.mp4", "AB1-03-080000.mp4", "A?1-03-080000.mp4",
                                 "A[1]-03-080000.mp4", "A1-03-080000.mp4", "A\\1-03-080000.mp4",
                                 "%1-03-080000.mp4", "03-%2-080000.mp4", "A11-03-080000.mp4"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        fillCache(device);
        QDir folder(dir.path());
        QCOMPARE(core()->searchLocalRecords(QStringLiteral("c3"), folder), QStringList{only});
    }

    void localSearchListsMatchingFilesNewestFirst()
    {
        QTemporaryDir dir;
        const QDateTime base = QDateTime::currentDateTime().addSecs(-3600);
        const QStringList names{
            QStringLiteral("KX5-03-080000.mp4"), QStringLiteral("KX5-03-180000alarm.mp4"),
            QStringLiteral("KX5-03-120000.mp4"), QStringLiteral("KX5-04-090000.mp4"),
            QStringLiteral("KX5-03-100000.avi"), QStringLiteral("KX6-03-100000.mp4")};
        int minute = 0;
        for (const QString &name : names) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
            file.flush();
            QVERIFY(
                file.setFileTime(base.addSecs(60 * ++minute), QFileDevice::FileModificationTime));
        }
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("KX5-03-999999.mp4")));
        QDir folder(dir.path());
        QCOMPARE(core()->searchLocalRecords(QStringLiteral("c3"), folder),
                 (QStringList{QStringLiteral("KX5-03-120000.mp4"),
                              QStringLiteral("KX5-03-180000alarm.mp4"),
                              QStringLiteral("KX5-03-080000.mp4")}));
    }

    void deviceSearchDeliversRecordsWithTheDevice()
    {
        core()->searchDeviceRecords(QStringLiteral("c3"), QStringLiteral("20250301"));
        QTRY_COMPARE(m_events.count(RecordListEvent), 1);
        const QList<RemoteRecord> records = core()->remoteRecords();
        QCOMPARE(records.size(), 3);
        QCOMPARE(QByteArray(records.at(0).video.szStartTime), QByteArray("080000"));
        QCOMPARE(QByteArray(records.at(0).channel.szDevIP), QByteArray("127.0.0.5"));
        QCOMPARE(records.at(0).channel.nChannel, 3);
        core()->clearRemoteRecords();
        QVERIFY(core()->remoteRecords().isEmpty());
    }

    void lateAnswerOfAnEarlierSearchIsDropped()
    {
        // The first search finds three records; the second, on an offline
        // device, none. Only the second answer counts.
        core()->searchDeviceRecords(QStringLiteral("c3"), QStringLiteral("20250301"));
        core()->searchDeviceRecords(QStringLiteral("c9"), QStringLiteral("20250301"));
        QTRY_COMPARE(m_events.count(RecordListEvent), 1);
        QTest::qWait(100);
        QCOMPARE(m_events.count(RecordListEvent), 1);
        QVERIFY(core()->remoteRecords().isEmpty());
    }

    // A Windows storage server's calls run on its line: a server that holds
    // them 300 ms each holds no GUI-thread event.
    void windowsServerCallsRunOffTheGuiThread()
    {
        DATACore::UserDataCache::instance()->setList_server_info(
            {server(QStringLiteral("127.0.0.11"), WindowsStorageServer)});
        ServerSetupSim::setRecordIndex(5);
        auto onGuiThread = std::make_shared<std::atomic<int>>(0);
        auto held = std::make_shared<std::atomic<int>>(0);
        const std::thread::id gui = std::this_thread::get_id();
        ServerSetupSim::setCallRule(
            [onGuiThread, held, gui](const std::string &, const std::string &call) {
                if (call == "store connect" || call == "store GetRecordIndex") {
                    ++*held;
                    if (std::this_thread::get_id() == gui)
                        ++*onGuiThread;
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                }
                return ServerSetupSim::Answer();
            });
        QElapsedTimer clock;
        clock.start();
        core()->searchStorageRecords(QStringLiteral("c3"), QStringLiteral("20250301"));
        QVERIFY2(clock.elapsed() < 100, qPrintable(QString::number(clock.elapsed())));
        QTRY_COMPARE(m_events.count(RecordListEvent), 1);
        QCOMPARE(held->load(), 2);
        QCOMPARE(onGuiThread->load(), 0);
        QCOMPARE(core()->remoteRecords().size(), 3);
    }

    void storageChainSettlesEveryServerInTurn()
    {
        DATACore::UserDataCache::instance()->setList_server_info(
            {server(QStringLiteral("127.0.0.22"), LinuxStorageServer),
             server(QStringLiteral("127.0.0.11"), WindowsStorageServer),
             server(QStringLiteral("127.0.0.21"), LinuxStorageServer),
             server(QStringLiteral("127.0.0.12"), WindowsStorageServer)});
        ServerSetupSim::setConnectRule(
            [](const std::string &ip, int) { return ip == "127.0.0.11" ? CONN_FAILED : CONN_OK; });
        ServerSetupSim::setRecordIndex(-1);
        ServerSetupSim::setStorageQueryRule(
            [](const std::string &ip, const std::string &device, int channel) {
                return ip == "127.0.0.22" && device == "KX5" && channel == 3 ? 7 : 0;
            });
        PlayerSim_ClearCallLog();
        // Both Windows servers first: the first answers only through its callback.
        QCOMPARE(core()->searchStorageRecords(QStringLiteral("c3"), QStringLiteral("20250301")), 4);
        QTRY_COMPARE(m_events.count(RecordListEvent), 1);
        QCOMPARE(playerCalls(QStringLiteral("RemoteVideoCheck")),
                 QStringList{QStringLiteral("RemoteVideoCheck 20250301 KX5 7 port 9101")});
        const QList<RemoteRecord> records = core()->remoteRecords();
        QCOMPARE(records.size(), 3);
        QCOMPARE(QByteArray(records.at(0).channel.szDevIP), QByteArray("127.0.0.22"));
        QCOMPARE(records.at(0).channel.nChannel, 7);
        QCOMPARE(records.at(0).channel.nDevPort, 9101);
        QCOMPARE(QByteArray(records.at(0).channel.szDevNo), QByteArray("KX5"));
        QCOMPARE(QByteArray(records.at(0).channel.szUser), QByteArray("keeper-22"));
        QCOMPARE(serverCalls("store GetRecordIndex"),
                 QStringList{QStringLiteral("127.0.0.12 KX5 3 user ''")});
        // The list event is the chain's last word.
        QTest::qWait(50);
        QCOMPARE(m_events.count(RecordListEvent), 1);
    }

    void everyServerIsAskedAboutTheCamerasOwnChannelWithItsOwnCredentials()
    {
        DATACore::UserDataCache::instance()->setList_server_info(
            {server(QStringLiteral("127.0.0.21"), LinuxStorageServer),
             server(QStringLiteral("127.0.0.22"), LinuxStorageServer),
             server(QStringLiteral("127.0.0.11"), WindowsStorageServer)});
        ServerSetupSim::setRecordIndex(5);
        ServerSetupSim::setStorageQueryRule([](const std::string &ip, const std::string &, int) {
            return ip == "127.0.0.21" ? 7 : 8;
        });
        PlayerSim_ClearCallLog();
        core()->searchStorageRecords(QStringLiteral("c3"), QStringLiteral("20250301"));
        QTRY_COMPARE(m_events.count(RecordListEvent), 1);

        // The Windows server first, then the Linux ones, each asked about
        // channel 3 of KX5 (with the camera's own record, no server's user)
        // at its own address, as its own user.
        QCOMPARE(serverCalls("store connect"),
                 QStringList{QStringLiteral("127.0.0.11 127.0.0.11:6000 keeper-11")});
        QCOMPARE(serverCalls("store GetRecordIndex"),
                 QStringList{QStringLiteral("127.0.0.11 KX5 3 user ''")});
        QCOMPARE(serverCalls("storage connect"),
                 (QStringList{QStringLiteral("127.0.0.21 1 keeper-21 127.0.0.21:6000"),
                              QStringLiteral("127.0.0.22 1 keeper-22 127.0.0.22:6000")}));
        QCOMPARE(
            serverCalls("storage queryChannel"),
            (QStringList{QStringLiteral("127.0.0.21 KX5 3"), QStringLiteral("127.0.0.22 KX5 3")}));
        QStringList passwords;
        for (const ServerSetupSim::Call &call : ServerSetupSim::calls()) {
            if (!call.password.empty())
                passwords.append(QString::fromStdString(call.server + ' ' + call.password));
        }
        QCOMPARE(passwords, (QStringList{QStringLiteral("127.0.0.11 pw-11"),
                                         QStringLiteral("127.0.0.21 pw-21"),
                                         QStringLiteral("127.0.0.22 pw-22")}));
        QCOMPARE(playerCalls(QStringLiteral("RemoteVideoCheck")),
                 (QStringList{QStringLiteral("RemoteVideoCheck 20250301 KX5 5 port 9101"),
                              QStringLiteral("RemoteVideoCheck 20250301 KX5 7 port 9101"),
                              QStringLiteral("RemoteVideoCheck 20250301 KX5 8 port 9101")}));

        // Each server's records play from that server.
        const QList<RemoteRecord> records = core()->remoteRecords();
        QCOMPARE(records.size(), 9);
        const struct
        {
            const char *ip;
            int channel;
            const char *user;
            const char *password;
        } expected[] = {{"127.0.0.11", 5, "keeper-11", "pw-11"},
                        {"127.0.0.21", 7, "keeper-21", "pw-21"},
                        {"127.0.0.22", 8, "keeper-22", "pw-22"}};
        for (int i = 0; i < records.size(); ++i) {
            const _ST_ChnInfo &channel = records.at(i).channel;
            const auto &server = expected[i / 3];
            QCOMPARE(QByteArray(channel.szDevIP), QByteArray(server.ip));
            QCOMPARE(channel.nChannel, server.channel);
            QCOMPARE(channel.nDevPort, 9101);
            QCOMPARE(QByteArray(channel.szDevNo), QByteArray("KX5"));
            QCOMPARE(QByteArray(channel.szUser), QByteArray(server.user));
            QCOMPARE(QByteArray(channel.szPassword), QByteArray(server.password));
        }
    }

    void localSearchCancelsARunningStorageChain()
    {
        DATACore::UserDataCache::instance()->setList_server_info(
            {server(QStringLiteral("127.0.0.11"), WindowsStorageServer),
             server(QStringLiteral("127.0.0.13"), WindowsStorageServer)});
        ServerSetupSim::setRecordIndex(5);
        ServerSetupSim::setSilentStoreAddress("127.0.0.13");
        core()->setStepTimeout(100);
        PlayerSim_ClearCallLog();
        // The first server's connect answer is on its way when the local search
        // starts (the connect goes out on the server's line, the answer a
        // little later).
        ServerSetupSim::setCallRule([](const std::string &server, const std::string &call) {
            return server == "127.0.0.11" && call == "store connect"
                       ? ServerSetupSim::Answer::late(300)
                       : ServerSetupSim::Answer();
        });
        QCOMPARE(core()->searchStorageRecords(QStringLiteral("c3"), QStringLiteral("20250301")), 2);
        QTRY_COMPARE(serverCalls("store connect").size(), 1);
        QTemporaryDir dir;
        QDir folder(dir.path());
        core()->searchLocalRecords(QStringLiteral("c3"), folder);
        settle();
        // Longer than a step may take: a running step timer would go on.
        QTest::qWait(250);
        settle();
        QVERIFY(serverCalls("store GetRecordIndex").isEmpty());
        QCOMPARE(serverCalls("store connect").size(), 1);
        QVERIFY(playerCalls(QStringLiteral("RemoteVideoCheck")).isEmpty());
        QCOMPARE(m_events.count(RecordListEvent), 0);
        QVERIFY(core()->remoteRecords().isEmpty());
    }

    void deviceSearchDuringAStorageChainGetsOneListOfItsOwn()
    {
        DATACore::UserDataCache::instance()->setList_server_info(
            {server(QStringLiteral("127.0.0.22"), LinuxStorageServer)});
        ServerSetupSim::setStorageQueryRule(
            [](const std::string &, const std::string &, int) { return 7; });
        core()->setStepTimeout(100);
        core()->searchStorageRecords(QStringLiteral("c3"), QStringLiteral("20250301"));
        QTRY_VERIFY(!playerCalls(QStringLiteral("RemoteVideoCheck 20250301 KX5 7")).isEmpty());
        const int before = m_events.count(RecordListEvent);
        core()->searchDeviceRecords(QStringLiteral("c3"), QStringLiteral("20250301"));
        QTRY_COMPARE(m_events.count(RecordListEvent), before + 1);
        QTest::qWait(250);
        QCOMPARE(m_events.count(RecordListEvent), before + 1);
        const QList<RemoteRecord> records = core()->remoteRecords();
        QCOMPARE(records.size(), 3);
        for (const RemoteRecord &record : records)
            QCOMPARE(QByteArray(record.channel.szDevIP), QByteArray("127.0.0.5"));
    }

    void listEventOfACancelledSearchNeverReachesTheReceiver()
    {
        core()->searchDeviceRecords(QStringLiteral("c3"), QStringLiteral("20250301"));
        QTRY_COMPARE(m_events.count(RecordListEvent), 1);
        // A list event still queued when the next search starts.
        core()->postRecordList();
        QTemporaryDir dir;
        QDir folder(dir.path());
        core()->searchLocalRecords(QStringLiteral("c3"), folder);
        QTest::qWait(20);
        QCOMPARE(m_events.count(RecordListEvent), 1);
    }

    void slowLinuxServerLeavesTheGuiFreeAndIsGivenUpAtTheStepLimit()
    {
        DATACore::UserDataCache::instance()->setList_server_info(
            {server(QStringLiteral("127.0.0.24"), LinuxStorageServer),
             server(QStringLiteral("127.0.0.22"), LinuxStorageServer)});
        // The first server answers its connect only after the step limit.
        holdQueries("127.0.0.24", 800);
        ServerSetupSim::setStorageQueryRule([](const std::string &ip, const std::string &, int) {
            return ip == "127.0.0.24" ? 9 : 7;
        });
        core()->setStepTimeout(300);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(10);
        PlayerSim_ClearCallLog();
        QElapsedTimer clock;
        clock.start();
        // The search returns while the first server holds its query.
        QCOMPARE(core()->searchStorageRecords(QStringLiteral("c3"), QStringLiteral("20250301")), 2);
        QTRY_COMPARE(m_events.count(RecordListEvent), 1);
        // A coarse timer may end the step a little early.
        QVERIFY(clock.elapsed() >= 280);
        QVERIFY(ticks >= 5);
        QCOMPARE(playerCalls(QStringLiteral("RemoteVideoCheck")),
                 QStringList{QStringLiteral("RemoteVideoCheck 20250301 KX5 7 port 9101")});
        QCOMPARE(core()->remoteRecords().size(), 3);

        // The slow server answers at last: too late, and nothing follows.
        QTRY_VERIFY(
            serverCalls("storage queryChannel").contains(QStringLiteral("127.0.0.24 KX5 3")));
        QTest::qWait(50);
        QCOMPARE(playerCalls(QStringLiteral("RemoteVideoCheck")).size(), 1);
        QCOMPARE(m_events.count(RecordListEvent), 1);
    }

    void linuxServerHoldingItsQueryHidesNoOtherServersRecords_data()
    {
        QTest::addColumn<QString>("holding");
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<int>("stepMs");
        QTest::addColumn<int>("listWithinMs");
        // Each row's holding server is its own: its query outlasts the test.
        QTest::newRow("1 s step") << QStringLiteral("127.0.0.31") << 3000 << 1000 << 2500;
        QTest::newRow("the client's own step")
            << QStringLiteral("127.0.0.33") << 45000 << int(PlayerBackCore::DefaultStepTimeoutMs)
            << 25000;
    }
    void linuxServerHoldingItsQueryHidesNoOtherServersRecords()
    {
        QFETCH(QString, holding);
        QFETCH(int, holdMs);
        QFETCH(int, stepMs);
        QFETCH(int, listWithinMs);
        const UServerInfo holder = server(holding, LinuxStorageServer);
        const UServerInfo other = server(QStringLiteral("127.0.0.32"), LinuxStorageServer);
        DATACore::UserDataCache::instance()->setList_server_info({holder, other});
        const std::string held = holding.toStdString();
        holdQueries(held, holdMs);
        ServerSetupSim::setStorageQueryRule(
            [held](const std::string &ip, const std::string &, int) { return ip == held ? 9 : 7; });
        core()->setStepTimeout(stepMs);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(core()->searchStorageRecords(QStringLiteral("c3"), QStringLiteral("20250301")), 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_events.count(RecordListEvent), 1, listWithinMs);
        QVERIFY2(clock.elapsed() < listWithinMs, QByteArray::number(clock.elapsed()).constData());
        QList<RemoteRecord> records = core()->remoteRecords();
        QCOMPARE(records.size(), 3);
        for (const RemoteRecord &record : records) {
            QCOMPARE(QByteArray(record.channel.szDevIP), QByteArray("127.0.0.32"));
            QCOMPARE(record.channel.nChannel, 7);
        }

        // The other server alone, while the first still holds its query.
        DATACore::UserDataCache::instance()->setList_server_info({other});
        core()->clearRemoteRecords();
        QCOMPARE(core()->searchStorageRecords(QStringLiteral("c3"), QStringLiteral("20250301")), 1);
        QTRY_COMPARE(m_events.count(RecordListEvent), 2);
        QCOMPARE(core()->remoteRecords().size(), 3);
        QVERIFY(clock.elapsed() < holdMs);
        QVERIFY(!serverCalls("storage queryChannel").contains(holding + QStringLiteral(" KX5 3")));
    }

    void searchAgainWhileASlowServerAnswersListsItsRecords_data()
    {
        QTest::addColumn<QString>("secondDate");
        QTest::newRow("Search pressed again") << QStringLiteral("20250301");
        QTest::newRow("date changed") << QStringLiteral("20250302");
    }
    void searchAgainWhileASlowServerAnswersListsItsRecords()
    {
        // The one server with the camera answers in 800 ms; the operator
        // searches again 100 ms after the first search.
        QFETCH(QString, secondDate);
        onlySlowLinuxServer("127.0.0.41", 800);
        QCOMPARE(core()->searchStorageRecords(QStringLiteral("c3"), QStringLiteral("20250301")), 1);
        QTest::qWait(100);
        QCOMPARE(core()->searchStorageRecords(QStringLiteral("c3"), secondDate), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_events.count(RecordListEvent), 1, 5000);
        QCOMPARE(core()->remoteRecords().size(), 3);
        for (const RemoteRecord &record : core()->remoteRecords()) {
            QCOMPARE(QByteArray(record.channel.szDevIP), QByteArray("127.0.0.41"));
            QCOMPARE(record.channel.nChannel, 9);
        }
        // Both searches' queries were sent, one after the other; the first's
        // answer changed nothing.
        QCOMPARE(
            serverCalls("storage queryChannel"),
            (QStringList{QStringLiteral("127.0.0.41 KX5 3"), QStringLiteral("127.0.0.41 KX5 3")}));
        settle();
        QTest::qWait(50);
        QCOMPARE(m_events.count(RecordListEvent), 1);
        QCOMPARE(
            playerCalls(QStringLiteral("RemoteVideoCheck")),
            QStringList{QStringLiteral("RemoteVideoCheck %1 KX5 9 port 9101").arg(secondDate)});
        QCOMPARE(core()->remoteRecords().size(), 3);
    }

    void serverHeldPastAStepFailsTheNextStepsUntilItAnswers()
    {
        onlySlowLinuxServer("127.0.0.42", 1500);
        QElapsedTimer clock;
        clock.start();
        // The second search waits for the first one's query, past its own
        // step: the server is given up.
        QCOMPARE(core()->searchStorageRecords(QStringLiteral("c3"), QStringLiteral("20250301")), 1);
        QTest::qWait(100);
        core()->setStepTimeout(300);
        QCOMPARE(core()->searchStorageRecords(QStringLiteral("c3"), QStringLiteral("20250301")), 1);
        QTRY_COMPARE(m_events.count(RecordListEvent), 1);
        QVERIFY(core()->remoteRecords().isEmpty());
        QVERIFY(core()->heldServers().isEmpty());

        // Until its query returns, a search that reaches it fails its step
        // at once, whatever the step limit, and names it.
        core()->setStepTimeout(PlayerBackCore::DefaultStepTimeoutMs);
        QCOMPARE(core()->searchStorageRecords(QStringLiteral("c3"), QStringLiteral("20250301")), 0);
        QTRY_COMPARE(m_events.count(RecordListEvent), 2);
        QVERIFY(core()->remoteRecords().isEmpty());
        QCOMPARE(core()->heldServers(),
                 QStringList{QStringLiteral("store 127.0.0.42 (127.0.0.42)")});
        QVERIFY2(clock.elapsed() < 1500, QByteArray::number(clock.elapsed()).constData());

        // Once the query it held has returned, the server is asked again;
        // the query that waited behind it was never sent.
        // Polled by hand: QTRY_VERIFY evaluates its search more than once.
        const QDeadlineTimer limit(5000);
        while (core()->searchStorageRecords(QStringLiteral("c3"), QStringLiteral("20250301")) ==
               0) {
            QVERIFY2(!limit.hasExpired(), "the server was never asked again");
            QTest::qWait(50);
        }
        QVERIFY(clock.elapsed() >= 1500);
        QTRY_COMPARE_WITH_TIMEOUT(core()->remoteRecords().size(), 3, 5000);
        QVERIFY(core()->heldServers().isEmpty());
        QCOMPARE(serverCalls("storage queryChannel").size(), 2);
        QCOMPARE(playerCalls(QStringLiteral("RemoteVideoCheck")).size(), 1);
    }

    void channelTextsReachThePlayerInGbkCutAtACharacterBoundary()
    {
        // "ab" and 48 two-byte characters fill 98 of the name's 99 bytes; the
        // 49th would not fit whole.
        const QString name = QStringLiteral("ab") + QString(60, QChar(0x4E2D));
        const QString user = QStringLiteral("\u7BA1\u7406\u5458");
        fillCache(QStringLiteral("KX5"), name, user);
        core()->searchDeviceRecords(QStringLiteral("c3"), QStringLiteral("20250301"));
        QTRY_COMPARE(m_events.count(RecordListEvent), 1);
        RemoteRecord record = core()->remoteRecords().first();
        QVERIFY(
            core()->RemoteVideoPlay(&record.video, PlayerBackCore::WatchedWindow, &record.channel));
        _ST_ChnInfo played;
        std::memset(&played, 0, sizeof played);
        QVERIFY(core()->GetChannelState(&played, PlayerBackCore::WatchedWindow) &
                ChannelStateRemotePlayback);
        core()->PlayBackCtrl(PBCT_STOP);
        QCOMPARE(QByteArray(played.szChnName), gbk(name.left(50)));
        QCOMPARE(QByteArray(played.szUser), gbk(user));
        QCOMPARE(QByteArray(played.szDevNo), QByteArray("KX5"));
    }

    void storageSearchWithNothingRecordedEndsWithAnEmptyList()
    {
        DATACore::UserDataCache::instance()->setList_server_info(
            {server(QStringLiteral("127.0.0.21"), LinuxStorageServer),
             server(QStringLiteral("127.0.0.23"), LinuxStorageServer)});
        // The Linux servers answer from a thread of their own: none is
        // settled before the search returns.
        QCOMPARE(core()->searchStorageRecords(QStringLiteral("c3"), QStringLiteral("20250301")), 2);
        QTRY_COMPARE(m_events.count(RecordListEvent), 1);
        QVERIFY(core()->remoteRecords().isEmpty());
        DATACore::UserDataCache::instance()->setList_server_info({});
        QCOMPARE(core()->searchStorageRecords(QStringLiteral("c3"), QStringLiteral("20250301")), 0);
        QTest::qWait(20);
        QCOMPARE(m_events.count(RecordListEvent), 1);
    }

    void silentServerIsGivenUpAfterTheStepTime()
    {
        DATACore::UserDataCache::instance()->setList_server_info(
            {server(QStringLiteral("127.0.0.13"), WindowsStorageServer),
             server(QStringLiteral("127.0.0.22"), LinuxStorageServer)});
        ServerSetupSim::setSilentStoreAddress("127.0.0.13");
        ServerSetupSim::setStorageQueryRule([](const std::string &ip, const std::string &, int) {
            return ip == "127.0.0.22" ? 7 : 0;
        });
        core()->setStepTimeout(150);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(core()->searchStorageRecords(QStringLiteral("c3"), QStringLiteral("20250301")), 2);
        QTest::qWait(50);
        QCOMPARE(m_events.count(RecordListEvent), 0);
        QTRY_COMPARE(m_events.count(RecordListEvent), 1);
        QVERIFY(clock.elapsed() >= 150);
        QCOMPARE(core()->remoteRecords().size(), 3);
    }

    void lateAnswerOfAServerGivenUpNeverDecidesTheNextOne_data()
    {
        QTest::addColumn<bool>("refuses");
        QTest::addColumn<QByteArray>("lateCall");
        // The first server answers after the step limit: a refused connect,
        // or the index of the camera in its own list (0), which on the second
        // server names another camera. The second answers late too, but
        // within its step.
        QTest::newRow("refused connect") << true << QByteArray("store connect");
        QTest::newRow("record index") << false << QByteArray("store GetRecordIndex");
    }
    void lateAnswerOfAServerGivenUpNeverDecidesTheNextOne()
    {
        QFETCH(bool, refuses);
        QFETCH(QByteArray, lateCall);
        // The camera is the second channel of the second server's list.
        storeRecords("127.0.0.11", {});
        storeRecords("127.0.0.12", {{"OFF1", 9}});
        DATACore::UserDataCache::instance()->setList_server_info(
            {server(QStringLiteral("127.0.0.11"), WindowsStorageServer),
             server(QStringLiteral("127.0.0.12"), WindowsStorageServer)});
        if (refuses) {
            ServerSetupSim::setConnectRule([](const std::string &ip, int) {
                return ip == "127.0.0.11" ? CONN_FAILED : CONN_OK;
            });
        }
        const std::string late = lateCall.toStdString();
        ServerSetupSim::setCallRule([late](const std::string &server, const std::string &call) {
            if (call != late)
                return ServerSetupSim::Answer();
            return ServerSetupSim::Answer::late(server == "127.0.0.11" ? 750 : 350);
        });
        core()->setStepTimeout(500);
        ServerSetupSim::clearCalls();
        PlayerSim_ClearCallLog();
        QCOMPARE(core()->searchStorageRecords(QStringLiteral("c3"), QStringLiteral("20250301")), 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_events.count(RecordListEvent), 1, 5000);
        // Every answer of the servers has come by now, the late one too.
        settle();
        QCOMPARE(m_events.count(RecordListEvent), 1);
        QCOMPARE(playerCalls(QStringLiteral("RemoteVideoCheck")),
                 QStringList{QStringLiteral("RemoteVideoCheck 20250301 KX5 1 port 9101")});
        const QList<RemoteRecord> records = core()->remoteRecords();
        QCOMPARE(records.size(), 3);
        for (const RemoteRecord &record : records) {
            QCOMPARE(QByteArray(record.channel.szDevIP), QByteArray("127.0.0.12"));
            QCOMPARE(record.channel.nChannel, 1);
        }
    }

    // The record index callback names no interface. A server given up at its
    // step limit while its index call still runs is released only when that
    // call returns, and may answer until then: an index heard meanwhile, the
    // next server's own included, could be either's and is credited to none.
    void recordIndexHeardWhileAServerGivenUpStillRunsIsNoOnes()
    {
        storeRecords("127.0.0.11", {});
        storeRecords("127.0.0.12", {{"OFF1", 9}});
        DATACore::UserDataCache::instance()->setList_server_info(
            {server(QStringLiteral("127.0.0.11"), WindowsStorageServer),
             server(QStringLiteral("127.0.0.12"), WindowsStorageServer)});
        // The first server holds its index call well past the step limit.
        ServerSetupSim::setCallRule([](const std::string &server, const std::string &call) {
            if (server == "127.0.0.11" && call == "store GetRecordIndex")
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            return ServerSetupSim::Answer();
        });
        core()->setStepTimeout(400);
        ServerSetupSim::clearCalls();
        PlayerSim_ClearCallLog();
        QCOMPARE(core()->searchStorageRecords(QStringLiteral("c3"), QStringLiteral("20250301")), 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_events.count(RecordListEvent), 1, 5000);
        settle();
        QCOMPARE(serverCalls("store GetRecordIndex"),
                 (QStringList{QStringLiteral("127.0.0.11 KX5 3 user ''"),
                              QStringLiteral("127.0.0.12 KX5 3 user ''")}));
        QVERIFY(playerCalls(QStringLiteral("RemoteVideoCheck")).isEmpty());
        QVERIFY(core()->remoteRecords().isEmpty());

        // Once the first server's call has returned and it is released, the
        // second server's index counts again.
        DATACore::UserDataCache::instance()->setList_server_info(
            {server(QStringLiteral("127.0.0.12"), WindowsStorageServer)});
        const QDeadlineTimer limit(5000);
        while (core()->remoteRecords().isEmpty()) {
            QVERIFY2(!limit.hasExpired(), "the second server's index never counted");
            const int lists = m_events.count(RecordListEvent);
            core()->searchStorageRecords(QStringLiteral("c3"), QStringLiteral("20250301"));
            QTRY_COMPARE_WITH_TIMEOUT(m_events.count(RecordListEvent), lists + 1, 5000);
        }
        QCOMPARE(playerCalls(QStringLiteral("RemoteVideoCheck")),
                 QStringList{QStringLiteral("RemoteVideoCheck 20250301 KX5 1 port 9101")});
        for (const RemoteRecord &record : core()->remoteRecords())
            QCOMPARE(QByteArray(record.channel.szDevIP), QByteArray("127.0.0.12"));
    }

    void windowsServerRefusingAtOnceIsSkipped_data()
    {
        QTest::addColumn<QByteArray>("refused");
        QTest::addColumn<QStringList>("servers");
        QTest::addColumn<int>("queued");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("indexRequests");
        const QStringList two{QStringLiteral("127.0.0.11"), QStringLiteral("127.0.0.12")};
        const QStringList one{QStringLiteral("127.0.0.11")};
        // Each call runs on the server's line, off the GUI thread: a refusal
        // at once is heard after the first step, as is the index request,
        // which follows the connect callback.
        QTest::newRow("connect, then one accepting")
            << QByteArray("store connect") << two << 2 << 3 << 1;
        QTest::newRow("connect, alone") << QByteArray("store connect") << one << 1 << 0 << 0;
        QTest::newRow("index, then one accepting")
            << QByteArray("store GetRecordIndex") << two << 2 << 3 << 2;
        QTest::newRow("index, alone") << QByteArray("store GetRecordIndex") << one << 1 << 0 << 1;
    }
    void windowsServerRefusingAtOnceIsSkipped()
    {
        QFETCH(QByteArray, refused);
        QFETCH(QStringList, servers);
        QFETCH(int, queued);
        QFETCH(int, records);
        QFETCH(int, indexRequests);
        storeRecords("127.0.0.12", {});
        QList<UServerInfo> list;
        for (const QString &ip : servers)
            list.append(server(ip, WindowsStorageServer));
        DATACore::UserDataCache::instance()->setList_server_info(list);
        const std::string call = refused.toStdString();
        ServerSetupSim::setCallRule([call](const std::string &server, const std::string &made) {
            return server == "127.0.0.11" && made == call ? ServerSetupSim::Answer::fails(1)
                                                          : ServerSetupSim::Answer();
        });
        ServerSetupSim::clearCalls();
        QCOMPARE(core()->searchStorageRecords(QStringLiteral("c3"), QStringLiteral("20250301")),
                 queued);
        // Well within the step (20 s): the refusal ends it at once.
        QTRY_COMPARE_WITH_TIMEOUT(m_events.count(RecordListEvent), 1, 5000);
        QCOMPARE(serverCalls("store connect").size(), servers.size());
        QCOMPARE(serverCalls("store GetRecordIndex").size(), indexRequests);
        QCOMPARE(core()->remoteRecords().size(), records);
        for (const RemoteRecord &record : core()->remoteRecords())
            QCOMPARE(QByteArray(record.channel.szDevIP), QByteArray("127.0.0.12"));
    }

    void linuxQueryCutsTheDeviceNumberAtACharacterBoundary_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("sent");
        const QString letters = QStringLiteral("ABCDEFGHIJKLMN");
        // The query holds 15 bytes of it; a two-byte character that does
        // not fit whole is left out.
        QTest::newRow("plain") << letters + QStringLiteral("OP") << letters + QStringLiteral("O");
        QTest::newRow("character across the end") << letters + QStringLiteral("\u4E2D") << letters;
        QTest::newRow("character at the end") << letters.left(13) + QStringLiteral("\u4E2D")
                                              << letters.left(13) + QStringLiteral("\u4E2D");
    }
    void linuxQueryCutsTheDeviceNumberAtACharacterBoundary()
    {
        QFETCH(QString, device);
        QFETCH(QString, sent);
        _ST_ChnInfo channel;
        std::memset(&channel, 0, sizeof channel);
        const QByteArray number = gbk(device);
        std::memcpy(channel.szDevNo, number.constData(), size_t(number.size()));
        channel.nChannel = 3;
        const QByteArray query = PlayerBackCore::linuxStorageQuery(channel);
        QCOMPARE(query.size(), 244);
        QCOMPARE(query.mid(100, 40), gbk(sent).leftJustified(40, '\0'));
        int32_t sentChannel = 0;
        std::memcpy(&sentChannel, query.constData() + 140, sizeof sentChannel);
        QCOMPARE(sentChannel, 3);
    }

    void silentLinuxServerKeepsOneQueryThreadAndLetsTheClientExit()
    {
        // A client whose Linux storage server never answers searches ten
        // times and quits (see storagequerychild.cpp).
        QTemporaryDir folder;
        const PelkoTest::ChildExit child =
            PelkoTest::runUntilExit(QStringLiteral("storagequerychild"), {}, folder.path());
        const QByteArray &output = child.output;
        QVERIFY2(child.quit, output.constData());
        QVERIFY(child.exited);
        QVERIFY2(child.exitMs < 2000, QByteArray::number(child.exitMs).constData());
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(child.code, 0);
        // "searches 10", "query threads <most alive>", "queries <n>", "later
        // searches ms <n>".
        QVERIFY2(output.contains("searches 10\n"), output.constData());
        QVERIFY2(output.contains("query threads 1\n"), output.constData());
        QVERIFY2(output.contains("queries 1\n"), output.constData());
        // The server still holding its first query fails the later searches'
        // steps at once: they never wait out the step limit (100 ms each, so
        // the nine would take 900 ms), not even one of them (a coarse timer
        // may end a step a little early).
        const QByteArray later = output.mid(output.indexOf("later searches ms ") + 18);
        const int laterMs = later.left(later.indexOf('\n')).toInt();
        QVERIFY2(laterMs < 500, output.constData());
        QVERIFY2(laterMs < 50, output.constData());
    }

    void exitWaitForAQueryTakesWhatIsLeftOfTheSharedDeadline()
    {
        // A client quits while its Linux storage server holds a query within
        // its step, after another wait at the end took 600 ms of the shared
        // 1 s (see storagequerychild.cpp).
        QTemporaryDir folder;
        const PelkoTest::ChildExit child = PelkoTest::runUntilExit(
            QStringLiteral("storagequerychild"), {QStringLiteral("held-at-exit")}, folder.path());
        const QByteArray &output = child.output;
        QVERIFY2(child.quit, output.constData());
        QVERIFY(child.exited);
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(child.code, 0);
        const auto figure = [&output](const QByteArray &name) {
            const int at = output.indexOf(name + ' ');
            return at < 0 ? -1 : output.mid(at + name.size() + 1).split('\n').value(0).toInt();
        };
        const int waited = figure("exit wait ms");
        const int left = figure("deadline left ms");
        QVERIFY2(left >= 0 && left <= 1000 - 600, output.constData());
        // What was left, and no more: a loaded machine may add a little.
        QVERIFY2(waited >= 0 && waited <= left + 150, output.constData());
        QVERIFY2(child.exitMs < 2000, QByteArray::number(child.exitMs).constData());
    }

    void watchedWindowStartAndEndPostEvents()
    {
        auto report = [](int window, unsigned long position, unsigned long total) {
            // As the player does: from a thread of its own.
            std::thread([=] {
                PlayerBackCore::onPlaybackProgressCallback(nullptr, window, position, total);
            }).join();
        };
        core()->setPlayStarted(false);
        report(1, 10, 100);
        report(1, 20, 100);
        report(1, 0, 100);
        report(0, 0, 0);
        report(1, 0, 0);
        // Window 0 (local playback) only updates the progress.
        QTRY_COMPARE(m_events.types,
                     (QList<int>{PlayStartedEvent, ProgressEvent, ProgressEvent, PlayStartedEvent,
                                 ProgressEvent, ProgressEvent, PlayEndedEvent, ProgressEvent}));
        QVERIFY(!core()->isProgressValid());
    }

    void progressKeepsPermilleWhenTotalIsZero()
    {
        PlayerBackCore::onPlaybackProgressCallback(nullptr, 0, 250, 1000);
        QCOMPARE(core()->playProgress(), 250);
        QVERIFY(core()->isProgressValid());
        PlayerBackCore::onPlaybackProgressCallback(nullptr, 0, 5, 0);
        QCOMPARE(core()->playProgress(), 250);
        QVERIFY(!core()->isProgressValid());
    }

    void seekAsksForThePermilleOfTheTotal()
    {
        PlayerBackCore::onPlaybackProgressCallback(nullptr, 0, 0, 3600);
        PlayerSim_ClearCallLog();
        core()->seekToPermille(500);
        QCOMPARE(playerCalls(QStringLiteral("PlayBackSeek")),
                 QStringList{QStringLiteral("PlayBackSeekToFrame 1800")});
    }

    void channelStateReportsSound()
    {
        PlayerBackCore::onChannelStateCallback(nullptr, nullptr,
                                               ChannelStateVideo | ChannelStateSound);
        PlayerBackCore::onChannelStateCallback(nullptr, nullptr, ChannelStateVideo);
        QTRY_COMPARE(m_events.types, (QList<int>{SoundOnEvent, SoundOffEvent}));
    }

private:
    EventRecorder m_events;
};

} // namespace PELKO_PLAYBACK_MODULE

QTEST_MAIN(PELKO_PLAYBACK_MODULE::PlayerBackCoreTest)
#include "tst_playerbackcore.moc"
