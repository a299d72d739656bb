#include <Pelko_playback/playerbackcore.h>

#include <pelkodatacenter/userdatacache.h>
#include <serversetup/serversetup_sim.h>
#include <streamview/streamview_sim.h>

#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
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

UServerInfo server(const QString &ip, int type)
{
    UServerInfo info;
    info.guid = ip;
    info.name = QStringLiteral("store ") + ip;
    info.ip = ip;
    info.port = 6000;
    info.user = QStringLiteral("keeper");
    info.password = QStringLiteral("secret");
    info.type = type;
    return info;
}

// Channel "c3" is channel 3 of device "KX5"; "c9" channel 9 of device "OFF1".
void fillCache()
{
    auto *cache = DATACore::UserDataCache::instance();
    UDeviceInfo kx5;
    kx5.guid = QStringLiteral("d1");
    kx5.devNo = QStringLiteral("KX5");
    kx5.ip = QStringLiteral("127.0.0.5");
    kx5.port = 8000;
    UDeviceInfo off = kx5;
    off.guid = QStringLiteral("d2");
    off.devNo = QStringLiteral("OFF1");
    cache->setList_device_info({kx5, off});
    RegionChannelInfo c3;
    c3.regionGuid = QStringLiteral("a1");
    c3.channel.channelGuid = QStringLiteral("c3");
    c3.channel.deviceGuid = QStringLiteral("d1");
    c3.channel.channelNum = 3;
    c3.channel.channelName = QStringLiteral("gate");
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

} // namespace

class PlayerBackCoreTest : public QObject
{
    Q_OBJECT

    PlayerBackCore *core() { return PlayerBackCore::instance(); }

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
        PlayerSim_Reset();
        PlayerSim_SetOnlineRule(&offlineRule, nullptr);
        ServerSetupSim::reset();
        DATACore::UserDataCache::instance()->setList_server_info({});
        core()->setStepTimeout(PlayerBackCore::DefaultStepTimeoutMs);
        QCoreApplication::processEvents();
        m_events.types.clear();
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
        QCOMPARE(QByteArray(records.at(0).channel.szUser), QByteArray("keeper"));
        const std::vector<std::string> log = ServerSetupSim::callLog();
        QCOMPARE(std::count(log.begin(), log.end(), std::string("store GetRecordIndex")), 1L);
        // The list event is the chain's last word.
        QTest::qWait(50);
        QCOMPARE(m_events.count(RecordListEvent), 1);
    }

    void storageSearchWithNothingRecordedEndsAtOnce()
    {
        DATACore::UserDataCache::instance()->setList_server_info(
            {server(QStringLiteral("127.0.0.21"), LinuxStorageServer),
             server(QStringLiteral("127.0.0.23"), LinuxStorageServer)});
        QCOMPARE(core()->searchStorageRecords(QStringLiteral("c3"), QStringLiteral("20250301")), 0);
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
