/*
 * Tests the core that stands between the client and the player library, against the library's
 * simulation. Calls go from the core into the library; its answers come back through static
 * callbacks, which update the preset map and patrol list and post events to the video view. A
 * small widget takes the view's place and records the event types, and because answers arrive
 * late, the tests poll with QTRY before they compare. The core is created before each test and
 * released after it, while the recording widget and the store folder live through the whole run.
 */
#include <modulehost/playerviewcore.h>

#include <codepage/codepage.h>
#include <streamview/streamview_sim.h>

#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using namespace MODULEHost;

namespace {

// Stands in for the live view: records the types of the events it receives.
class EventSink : public QWidget
{
public:
    // The types in order of arrival. Tests clear it when they want to count only what comes next.
    QList<int> types;
    int count(int type) const { return types.count(type); }

protected:
    // Qt passes only event types from QEvent::User upwards here, so paint or resize events never
    // mix with the core's.
    void customEvent(QEvent *event) override { types << event->type(); }
};

// A window of 0 leaves the choice of the window to the player. The account values are fixed so
// that the log test can search for them.
AllPlayViewInfo playInfo(const QString &device, int channel, int window,
                         const QString &name = QStringLiteral("Gate"))
{
    AllPlayViewInfo info;
    info.channel.channelName = name;
    info.channel.channelNum = channel;
    info.position = window;
    info.device.devNo = device;
    info.device.ip = QStringLiteral("192.168.1.10");
    info.device.port = 8000;
    info.device.user = QStringLiteral("admin");
    info.device.password = QStringLiteral("secret");
    return info;
}

// PTZ data as the library hands it over.
std::unique_ptr<PTZ_INFO_T> ptzData(const QList<QPair<int, QByteArray>> &presets,
                                    const QList<QPair<int, int>> &patrol = {})
{
    auto info = std::make_unique<PTZ_INFO_T>();
    // Zeroing first ends every name shorter than its field with a zero byte. The counts are taken
    // from the lists, which must fit the struct's arrays.
    std::memset(info.get(), 0, sizeof(PTZ_INFO_T));
    info->nPresetCount = presets.size();
    for (int i = 0; i < presets.size(); ++i) {
        info->presetIds[i] = presets[i].first;
        // A name that fills the field or is longer is cut at PlayerPresetNameSize and has no
        // ending zero, a case one of the tests needs.
        std::memcpy(info->presetNames[i], presets[i].second.constData(),
                    std::min<size_t>(PlayerPresetNameSize, size_t(presets[i].second.size())));
    }
    info->nPatrolCount = patrol.size();
    for (int i = 0; i < patrol.size(); ++i)
        info->patrols[i] = _PATROL_NOD{patrol[i].first, patrol[i].second};
    return info;
}

QByteArray gbk(const char *utf8)
{
    // If the conversion fails the result is empty, so a comparison with a real name fails visibly.
    char buffer[200] = {};
    return utf8ToAnsi(utf8, buffer, sizeof buffer) ? QByteArray(buffer) : QByteArray();
}

QStringList callLog()
{
    QStringList lines;
    for (const std::string &line : PlayerSim_CallLog())
        lines << QString::fromStdString(line);
    return lines;
}

// The library's PTZ answers, kept instead of delivered.
std::mutex s_heldMutex;
// Hands out the one list and takes no lock itself; holdAnswer and heldCount lock around their use
// of it.
std::vector<PTZ_INFO_T> &heldAnswers()
{
    static std::vector<PTZ_INFO_T> answers;
    return answers;
}
void holdAnswer(PTZ_INFO_T *info)
{
    std::lock_guard<std::mutex> lock(s_heldMutex);
    // The whole struct is copied, because the library's pointer is only lent for the time of the
    // call.
    heldAnswers().push_back(*info);
}
size_t heldCount()
{
    // Polled by the test while answers may still be arriving, hence the lock.
    std::lock_guard<std::mutex> lock(s_heldMutex);
    return heldAnswers().size();
}

int offlineWhenMarked(const char *number, void *)
{
    // A device whose number contains OFF counts as offline: KXOFF gives 0, KX5 gives 1. Tests
    // choose failure by the name alone.
    return std::strstr(number, "OFF") ? 0 : 1;
}

} // namespace

class tst_PlayerViewCore : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The simulation is reset before the core exists, so that the tick interval, online rule
        // and store path set next are in force when the core starts it.
        PlayerSim_Reset();
        PlayerSim_SetTickInterval(5);
        PlayerSim_SetOnlineRule(offlineWhenMarked, nullptr);
        QVERIFY(store.isValid());
        Player_SetStorePath(store.path().toLocal8Bit().constData());
        core = PlayerViewCore::instance();
        core->initilizeStreamView(0, QStringLiteral("en_us"));
        core->setVideoView(&sink);
        // Cleared last, so that events delivered during the set-up do not count towards a test.
        sink.types.clear();
    }

    void cleanup()
    {
        PlayerViewCore::release();
        // The sink outlives the core, and events still queued for it would be delivered in the
        // next test. They are dropped only after the release, when the old core can post no more.
        QCoreApplication::removePostedEvents(&sink);
    }

    void fillsTheChannelRecord_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QByteArray>("expectedName");
        QTest::addColumn<QByteArray>("expectedDevice");
        QTest::newRow("plain") << "Gate"
                               << "KX5" << QByteArray("Gate") << QByteArray("KX5");
        QTest::newRow("chinese name in GBK")
            << QString::fromUtf8("大门") << "KX5" << gbk("大门") << QByteArray("KX5");
        // The name is cut to 99 characters and must still end with a zero, since the check reads
        // it as a C string.
        QTest::newRow("120 characters cut to 99")
            << QString(120, 'a') << "KX5" << QByteArray(99, 'a') << QByteArray("KX5");
        // The number has 19 letters, A to S, and the first 16, A to P, remain.
        QTest::newRow("long device number cut to 16")
            << "Gate"
            << "ABCDEFGHIJKLMNOPQRS" << QByteArray("Gate") << QByteArray("ABCDEFGHIJKLMNOP");
        // 60 Chinese characters need 120 bytes in GBK: the UTF-8 bytes are cut at a
        // character boundary instead (33 characters of 3 bytes).
        QTest::newRow("long chinese name")
            << QString(60, QChar(0x5927)) << "KX5" << QString(33, QChar(0x5927)).toUtf8()
            << QByteArray("KX5");
    }

    void fillsTheChannelRecord()
    {
        QFETCH(QString, name);
        QFETCH(QString, device);
        QFETCH(QByteArray, expectedName);
        QFETCH(QByteArray, expectedDevice);
        // Called on the class, so the record depends only on the play information and not on the
        // state of a core.
        const _ST_ChnInfo record = PlayerViewCore::channelRecord(playInfo(device, 3, 2, name));
        QCOMPARE(QByteArray(record.szChnName), expectedName);
        QCOMPARE(QByteArray(record.szDevNo), expectedDevice);
        QCOMPARE(QByteArray(record.szDevIP), QByteArray("192.168.1.10"));
        QCOMPARE(QByteArray(record.szUser), QByteArray("admin"));
        QCOMPARE(QByteArray(record.szPassword), QByteArray("secret"));
        QCOMPARE(record.nDevPort, 8000);
        QCOMPARE(record.nChannel, 3);
        QCOMPARE(record.nWindow, 2);
    }

    void connectOfTheSelectedWindowPostsConnectState()
    {
        // In a fresh core window 1 is the selected one, so connecting window 1 is what brings the
        // connect event.
        core->spliteWindow(SPLIT_4);
        QVERIFY(core->Connect(playInfo("KX5", 1, 1)));
        QTRY_COMPARE(sink.count(PlayerConnectStateEvent), 1);
        QTRY_COMPARE(sink.count(PlayerSoundOffEvent), 1);
        _ST_ChnInfo records[4];
        // The call returns the number of windows, not of connected cameras: 4 after the split
        // although one is in use. Window n is at index n - 1.
        QCOMPARE(core->GetCurrentChnInfos(records, 4), 4);
        QCOMPARE(QByteArray(records[0].szDevNo), QByteArray("KX5"));
    }

    void startUpCallsReachThePlayerInOrder()
    {
        // The set-up has already initialized the core once, so the log is cleared to show the
        // calls of a single start.
        PlayerSim_ClearCallLog();
        core->initilizeStreamView(0, QStringLiteral("zh_cn"));
        QCOMPARE(callLog(), (QStringList{"Player_Init", "Player_SetLanguage zh_cn",
                                         "RegisterCallback", "Player_Command 4"}));
    }

    void connectWithoutWindowCarriesTheWindowUsed()
    {
        core->spliteWindow(SPLIT_4);
        core->SetDisplayRect(&sink, QRect(0, 0, 200, 200));
        PlayerSim_ClearCallLog();
        // Select window 3 (bottom left), then let the player choose.
        core->MouseEvent(MET_LEFT_PRESS, QPoint(50, 150));
        QCOMPARE(core->GetSelectedIndex(), 3);
        QVERIFY(core->Connect(playInfo("KX5", 1, 0)));
        QTRY_COMPARE(sink.count(PlayerConnectStateEvent), 1);
        core->MouseEvent(MET_LEFT_PRESS, QPoint(150, 50));
        QVERIFY(core->Connect(playInfo("KX6", 2, 0)));
        QTRY_COMPARE(sink.count(PlayerConnectStateEvent), 2);

        _ST_ChnInfo records[4];
        QCOMPARE(core->GetCurrentChnInfos(records, 4), 4);
        QCOMPARE(QByteArray(records[2].szDevNo), QByteArray("KX5"));
        // The request carried window 0, and the record holds the window really used.
        QCOMPARE(records[2].nWindow, 3);
        QCOMPARE(QByteArray(records[1].szDevNo), QByteArray("KX6"));
        QCOMPARE(records[1].nWindow, 2);
        _ST_ChnInfo selected{};
        // Index 0 asks for the selected window, which is 2 after the second click.
        core->GetChannelState(&selected, 0);
        QCOMPARE(selected.nWindow, 2);

        const QStringList log = callLog();
        QVERIFY2(log.contains("Connect KX5 1 window 3"), qPrintable(log.join('|')));
        QVERIFY(log.contains("Connect KX6 2 window 2"));
        // The log names devices, never their accounts.
        QVERIFY(!log.join('|').contains("secret"));
        QVERIFY(!log.join('|').contains("admin"));
    }

    void otherWindowsPostOnlyChannelState()
    {
        core->spliteWindow(SPLIT_4);
        QVERIFY(core->Connect(playInfo("KX5", 1, 3)));
        // Waiting for the sound-off event first shows that the connection has been reported, so
        // the missing connect event below is not just a late one.
        QTRY_COMPARE(sink.count(PlayerSoundOffEvent), 1);
        core->ChannelCtrl(CCT_SOUND, 1, 3);
        QTRY_COMPARE(sink.count(PlayerSoundOnEvent), 1);
        QCOMPARE(sink.count(PlayerConnectStateEvent), 0);
        // After the split into four there is no window 5, and the request is refused at once.
        QVERIFY(!core->Connect(playInfo("KX5", 1, 5)));
    }

    void failedConnectOfTheSelectedWindowIsReportedToo()
    {
        // The call succeeds although the device is offline: it only starts the attempt. The
        // failure arrives as the same event as a success, and the channel state of 0 tells them
        // apart.
        QVERIFY(core->Connect(playInfo("KXOFF", 1, 1)));
        QTRY_COMPARE(sink.count(PlayerConnectStateEvent), 1);
        QCOMPARE(core->GetChannelState(nullptr, 1), 0ul);
    }

    void ptzDataReplacesMapAndListAndPosts()
    {
        // Preset 2 comes twice and the later name, gate, wins. The GBK name is stored as UTF-8.
        // The struct is destroyed at the end of this statement, so the core has to take its own
        // copy.
        core->onPTZConfigDataCallback(
            ptzData({{2, "door"}, {1, gbk("大门")}, {2, "gate"}}, {{1, 5}, {2, 10}}).get());
        QMap<int, QByteArray> expected{{1, QByteArray("大门")}, {2, QByteArray("gate")}};
        QCOMPARE(core->getPresetMap(), expected);
        QCOMPARE(core->getPatrolList().size(), 2);
        QCOMPARE(core->getPatrolList()[1].presetId, 2);
        QCOMPARE(core->getPatrolList()[1].stayTime, 10);
        QTRY_COMPARE(sink.count(PlayerPtzDataEvent), 1);

        // An answer replaces both lists and does not add to them, so an empty one clears them, and
        // it posts its event as well.
        core->onPTZConfigDataCallback(ptzData({}).get());
        QVERIFY(core->getPresetMap().isEmpty());
        QVERIFY(core->getPatrolList().isEmpty());
        QTRY_COMPARE(sink.count(PlayerPtzDataEvent), 2);
    }

    void unterminatedPresetNameIsReadToTheFieldEnd()
    {
        core->onPTZConfigDataCallback(ptzData({{1, QByteArray(40, 'x')}}).get());
        // Of the 40 bytes only the field's size is expected back: with no ending zero, reading
        // must stop at the end of the field and not run into the next one.
        QCOMPARE(core->getPresetMap().value(1), QByteArray(PlayerPresetNameSize, 'x'));
    }

    void withoutVideoViewNothingIsPosted()
    {
        core->setVideoView(nullptr);
        _ST_ChnInfo info{};
        // The selected window is used on purpose, since its connect state would be posted if there
        // were a view.
        info.nWindow = core->GetSelectedIndex();
        core->onConnectStateCallback(nullptr, &info, CS_CONNECTED);
        core->onChannelStateCallback(nullptr, &info, ChannelStateSound);
        core->onPTZConfigDataCallback(ptzData({{1, "a"}}).get());
        // Delivers whatever may be queued for the sink, so that the empty list means nothing was
        // posted and not that it is still waiting.
        QCoreApplication::sendPostedEvents(&sink);
        QVERIFY(sink.types.isEmpty());
        // Only the posting depends on the view; the preset data is stored all the same.
        QCOMPARE(core->getPresetMap().size(), 1);
    }

    void presetNumberingTakesTheSmallestFreeId_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<int>("newId");
        // Numbering starts at 1 and fills the first gap: 1 and 3 give 2, while 2 and 3 give 1. An
        // id of 0 sent by the library is kept but never given out, so 0 and 1 give 2.
        QTest::newRow("none") << QList<int>() << 1;
        QTest::newRow("1 2 3") << QList<int>{1, 2, 3} << 4;
        QTest::newRow("1 3") << QList<int>{1, 3} << 2;
        QTest::newRow("2 3") << QList<int>{2, 3} << 1;
        QTest::newRow("1 2 4") << QList<int>{1, 2, 4} << 3;
        QTest::newRow("0 1") << QList<int>{0, 1} << 2;
    }

    void presetNumberingTakesTheSmallestFreeId()
    {
        QFETCH(QList<int>, ids);
        QFETCH(int, newId);
        QList<QPair<int, QByteArray>> presets;
        for (int id : ids)
            presets << qMakePair(id, QByteArray("p") + QByteArray::number(id));
        core->onPTZConfigDataCallback(ptzData(presets).get());
        core->addOnePreset("new");
        // Read straight after the add, without waiting for an answer. The size check catches a new
        // preset that overwrote an existing one.
        const QMap<int, QByteArray> map = core->getPresetMap();
        QCOMPARE(map.size(), ids.size() + 1);
        QCOMPARE(map.value(newId), QByteArray("new"));
    }

    void deletionsOutsideTheListsChangeAndSendNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("argument");
        QTest::addColumn<int>("presetsLeft");
        QTest::addColumn<int>("pointsLeft");
        // Presets are deleted by id, patrol points by their place in the list counted from 0. With
        // two points, places 0 and 1 exist, so -1 and 2 must change nothing.
        QTest::newRow("unknown preset") << "preset" << 7 << 2 << 2;
        QTest::newRow("known preset") << "preset" << 1 << 1 << 2;
        QTest::newRow("patrol -1") << "patrol" << -1 << 2 << 2;
        QTest::newRow("patrol at length") << "patrol" << 2 << 2 << 2;
        QTest::newRow("patrol 1") << "patrol" << 1 << 2 << 1;
    }

    void deletionsOutsideTheListsChangeAndSendNothing()
    {
        QFETCH(QString, operation);
        QFETCH(int, argument);
        QFETCH(int, presetsLeft);
        QFETCH(int, pointsLeft);
        // A connected camera, so that whatever reaches the library shows.
        QVERIFY(core->Connect(playInfo("KX5", 1, 1)));
        QTRY_VERIFY(core->GetChannelState(nullptr, 1) & ChannelStateVideo);
        core->addOnePreset("gate");
        core->addOnePreset("door");
        // Each answer replaces the lists whole: add the points once both are in.
        QTRY_COMPARE(sink.count(PlayerPtzDataEvent), 2);
        QCOMPARE(core->getPresetMap().size(), 2);
        core->addOnePatrol(1, 5);
        core->addOnePatrol(2, 5);
        QCOMPARE(core->getPatrolList().size(), 2);
        // The events from the preparation are dropped, so that the count below starts at the
        // request for the library's data.
        sink.types.clear();

        if (operation == "preset")
            core->delOnePreset(argument);
        else
            core->delOnePatrol(argument);
        // The first comparison looks at the core's own lists. The one after the answer shows
        // whether the library holds the same, since a wrongly sent deletion would come back in its
        // data.
        QCOMPARE(core->getPresetMap().size(), presetsLeft);
        QCOMPARE(core->getPatrolList().size(), pointsLeft);
        // What the library keeps comes back with the next request.
        core->PtzConfig(0);
        // Asks for at least one event, since the test does not fix how many answers the deletion
        // itself brings.
        QTRY_VERIFY(sink.count(PlayerPtzDataEvent) >= 1);
        QCOMPARE(core->getPresetMap().size(), presetsLeft);
        QCOMPARE(core->getPatrolList().size(), pointsLeft);
    }

    void presetNamesRoundTripThroughTheLibrary()
    {
        QVERIFY(core->Connect(playInfo("KX5", 1, 1)));
        // The wait for video makes sure the camera is really connected, so that the preset reaches
        // the library and comes back in its answer.
        QTRY_VERIFY(core->GetChannelState(nullptr, 1) & ChannelStateVideo);
        core->addOnePreset(QByteArray("大门"));
        QTRY_COMPARE(sink.count(PlayerPtzDataEvent), 1);
        // The name goes in as UTF-8 and must come out as the same bytes, whatever encoding it had
        // on the way through the library.
        QCOMPARE(core->getPresetMap(), (QMap<int, QByteArray>{{1, QByteArray("大门")}}));
    }

    void presetsAddedBackToBackGetDistinctIds()
    {
        QVERIFY(core->Connect(playInfo("KX5", 1, 1)));
        QTRY_VERIFY(core->GetChannelState(nullptr, 1) & ChannelStateVideo);
        // Between the adds come answers to an earlier request, from before the
        // camera had the new presets. The library answers in request order, so
        // its answers to the adds' requests are held back until the earlier
        // ones are in; otherwise an "earlier" answer could follow a later one.
        heldAnswers().clear();
        // All callbacks are registered again with only the last one changed: connect and channel
        // states still reach the core, while PTZ answers go to the holding list.
        core->RegisterCallback(nullptr, PlayerViewCore::onConnectStateCallback,
                               PlayerViewCore::onChannelStateCallback, nullptr, nullptr, nullptr,
                               nullptr, holdAnswer);
        core->addOnePreset("gate");
        // An empty answer, as from a request made before the add, wipes the map. The core must
        // still remember that id 1 is taken, or the next preset would get it again.
        core->onPTZConfigDataCallback(ptzData({}).get());
        core->addOnePreset("door");
        core->onPTZConfigDataCallback(ptzData({}).get());
        core->addOnePreset("yard");
        // One held answer for each of the three adds. Only when all are in can the core's own
        // callback be put back without one slipping past.
        QTRY_COMPARE(heldCount(), size_t(3));
        core->RegisterCallback(nullptr, PlayerViewCore::onConnectStateCallback,
                               PlayerViewCore::onChannelStateCallback, nullptr, nullptr, nullptr,
                               nullptr, PlayerViewCore::onPTZConfigDataCallback);
        // Delivered in the order of arrival, so the last answer, which knows all three presets,
        // decides the final map.
        for (PTZ_INFO_T &answer : heldAnswers())
            core->onPTZConfigDataCallback(&answer);
        using Presets = QMap<int, QByteArray>;
        QCOMPARE(core->getPresetMap(), (Presets{{1, "gate"}, {2, "door"}, {3, "yard"}}));
        // Once the camera has them, a deleted id is free again.
        core->delOnePreset(2);
        core->addOnePreset("porch");
        // Ids 1 and 3 are in use, so the smallest free one is 2 and the new preset takes the
        // deleted one's place. The comparison is retried because answers may still be on their
        // way.
        QTRY_COMPARE(core->getPresetMap(), (Presets{{1, "gate"}, {2, "porch"}, {3, "yard"}}));
    }

    void releaseWhileCallbacksRunIsClean()
    {
        core->spliteWindow(SPLIT_16);
        for (int window = 1; window <= 16; ++window)
            core->Connect(playInfo(window % 4 ? "KX5" : "KXOFF", window, window));
        QTRY_VERIFY(core->GetChannelState(nullptr, 1) & ChannelStateVideo);
        core->addOnePreset("a");
        core->addOnePreset("b");
        // Each round sends a request, switches the sound off or on in windows 1 to 16 in turn, and
        // reads and changes the lists while answers may be writing to them. This gives clashes
        // between the callers and the callbacks a chance to show.
        for (int round = 0; round < 200; ++round) {
            core->PtzConfig(1);
            core->ChannelCtrl(CCT_SOUND, round % 2, 1 + round % 16);
            const QMap<int, QByteArray> map = core->getPresetMap();
            core->getPatrolList();
            core->addOnePatrol(1, 1);
            core->delOnePatrol(0);
            Q_UNUSED(map);
            // Events are handled only in rounds 0, 50, 100 and 150, so many are still queued in
            // between and at the release.
            if (round % 50 == 0)
                QCoreApplication::processEvents();
        }
        PlayerViewCore::release();
        // Delivers what the released core had left in the queue; these events must be usable
        // without it.
        QCoreApplication::sendPostedEvents(&sink);
        sink.types.clear();
        // A fresh core starts empty.
        core = PlayerViewCore::instance();
        QVERIFY(core->getPresetMap().isEmpty());
        // The old core was split into 16 windows, so a count of 1 shows that nothing was carried
        // over.
        QCOMPARE(core->GetWindowNum(), 1);
    }

private:
    // Not owned here: the class manages the instance. The pointer is valid from init() to the next
    // release, and a test that releases the core itself has to fetch it again.
    PlayerViewCore *core = nullptr;
    EventSink sink;
    // One folder for the whole run, removed with the test object. It is set as the player's store
    // path before each test, because the reset comes first.
    QTemporaryDir store;
};

// The moc include has to stay below, because a class with Q_OBJECT defined in a source file gets
// its meta-object code only that way.
QTEST_MAIN(tst_PlayerViewCore)
#include "tst_playerviewcore.moc"
