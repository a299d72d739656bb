/*
 * Drives CStreamView players against simulated cameras, network devices and recordings, and checks
 * their callbacks, state bits, files and painted pictures. Qt Test runs init() ahead of a test,
 * which resets the simulation, so a test builds its own player, windows and camera file. Player
 * events arrive on a callback thread, are stored in a Recorder under its mutex, and are polled
 * from the test thread as copies until they turn up or the wait runs out. What survives from one
 * test to the next is the temporary store folder and its recordings, so the order of the recording
 * tests matters.
 */
#include <streamview/streamview.h>
#include <streamview/streamview_sim.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

// Collects what a player reports, from its callback thread.
struct Recorder
{
    // Guards the vectors below, which the callback thread appends to while the test thread reads
    // them. The player pointer is outside it, because it is set before callbacks are registered.
    std::mutex mutex;
    std::vector<std::pair<int, int>> connects; // window, state
    std::vector<unsigned long> channelStates;
    std::vector<int> remoteCounts;
    std::vector<std::pair<unsigned long, unsigned long>> progress;
    std::vector<std::vector<int>> ptzPresets;
    std::vector<std::vector<std::pair<int, int>>> ptzPatrols; // preset id, stay time
    // Has one entry per entry of connects, at the same index. It is empty where the player gave no
    // file name.
    std::vector<QByteArray> recordNamesAtConnect;
    CStreamView *player = nullptr;

    // The return value is built before the guard is released, so the caller gets a consistent
    // snapshot. The mutex is not recursive: calling this with it already held would hang. Two
    // calls in one condition are two snapshots, which works while the vectors only grow.
    template <typename T> T copy(const T &member)
    {
        std::lock_guard<std::mutex> guard(mutex);
        return member;
    }
};

// The PTZ callback has no user argument, so the recorder has to be found through this global. It
// holds the recorder of the last registerAll(), so PTZ answers can be collected for one recorder
// at a time.
Recorder *ptzRecorder = nullptr;

void onConnect(void *user, _ST_ChnInfo *info, ConnectState state)
{
    auto *recorder = static_cast<Recorder *>(user);
    // Calling the player from a callback must not deadlock.
    QByteArray name;
    // The player is asked before the recorder's mutex is taken, so that mutex is not held during a
    // call into the player.
    if (recorder->player) {
        recorder->player->GetSelectedIndex();
        const char *file = recorder->player->GetRecordFileName(info->nWindow);
        // The name is copied at once, so the check does not depend on how long the player keeps
        // the string. A null pointer becomes an empty array.
        name = file ? QByteArray(file) : QByteArray();
    }
    // Both lists grow under one lock, so a test that sees a new connect also finds the file name
    // that belongs to it.
    std::lock_guard<std::mutex> guard(recorder->mutex);
    recorder->connects.emplace_back(info->nWindow, state);
    recorder->recordNamesAtConnect.push_back(name);
}

void onChannelState(void *user, _ST_ChnInfo *, unsigned long state)
{
    auto *recorder = static_cast<Recorder *>(user);
    std::lock_guard<std::mutex> guard(recorder->mutex);
    recorder->channelStates.push_back(state);
}

void onRemote(void *user, ST_RemoteVideo *records, int count)
{
    auto *recorder = static_cast<Recorder *>(user);
    // A null list is accepted with a count of 0. On failure QVERIFY returns from here, so the
    // count is not stored and the waiting test fails as well.
    if (count > 0)
        QVERIFY(records != nullptr);
    std::lock_guard<std::mutex> guard(recorder->mutex);
    recorder->remoteCounts.push_back(count);
}

// The int argument is dropped, so reports of several playbacks cannot be told apart in the list.
// Tests that read progress run one playback at a time.
void onProgress(void *user, int, unsigned long position, unsigned long total)
{
    auto *recorder = static_cast<Recorder *>(user);
    std::lock_guard<std::mutex> guard(recorder->mutex);
    recorder->progress.emplace_back(position, total);
}

void onPtz(PTZ_INFO_T *info)
{
    // The lists are copied out of the info while the callback runs. A count of 2 with ids 1 and 3
    // gives {1, 3}, and a count of 0 gives an empty list.
    std::vector<int> ids(info->presetIds, info->presetIds + info->nPresetCount);
    std::vector<std::pair<int, int>> patrol;
    for (int i = 0; i < info->nPatrolCount; ++i)
        patrol.emplace_back(info->patrols[i].presetId, info->patrols[i].stayTime);
    // Presets and patrols are appended under one lock. askPtz() waits for the presets alone and
    // relies on the matching patrols being there too.
    std::lock_guard<std::mutex> guard(ptzRecorder->mutex);
    ptzRecorder->ptzPresets.push_back(ids);
    ptzRecorder->ptzPatrols.push_back(patrol);
}

// Window 0 stands for the selected window. The password is the same for all callers, as no test
// here depends on it.
_ST_ChnInfo channel(const char *device, int number, int window, const char *name = "Gate")
{
    // The zeroed struct supplies the terminators: strncpy adds none when it cuts a long text, and
    // it is given one byte less than the field holds.
    _ST_ChnInfo info{};
    std::strncpy(info.szChnName, name, sizeof info.szChnName - 1);
    std::strncpy(info.szDevNo, device, sizeof info.szDevNo - 1);
    std::strncpy(info.szPassword, "secret", sizeof info.szPassword - 1);
    info.nChannel = number;
    info.nWindow = window;
    return info;
}

// The online rule that init() installs: "KX5OFF" contains the mark and is offline, "KX5001" is
// online. An empty number lacks the mark too, so it counts as online.
int offlineWhenMarked(const char *number, void *)
{
    return std::strstr(number, "OFF") ? 0 : 1;
}

// Times are six digits, hours to seconds, as in "080000". strcpy checks no length, so pass only
// texts that fit the fields. The fixed date is the day that writeRecording() uses, so remote and
// local playback can be compared with the same clock times.
ST_RemoteVideo remoteRecord(const char *start, const char *end)
{
    ST_RemoteVideo record{};
    std::strcpy(record.szDate, "20261214");
    std::strcpy(record.szStartTime, start);
    std::strcpy(record.szEndTime, end);
    return record;
}

void registerAll(CStreamView &player, Recorder &recorder)
{
    // Both pointers are set before RegisterCallback(), because a callback may run as soon as it is
    // registered and reads them without a lock.
    recorder.player = &player;
    ptzRecorder = &recorder;
    player.RegisterCallback(&recorder, onConnect, onChannelState, nullptr, onRemote, onProgress,
                            nullptr, onPtz);
}

// Connects camera KX5001/2 in window 1 and waits for its picture.
bool connectCamera(CStreamView &player)
{
    _ST_ChnInfo info = channel("KX5001", 2, 1);
    player.Connect(info);
    // Connect() only starts the connection, so success is judged by the video bit appearing. The
    // result is false if it does not appear within the default time of qWaitFor.
    return QTest::qWaitFor(
        [&player] { return (player.GetChannelState(nullptr, 1) & ChannelStateVideo) != 0; });
}

// Asks for the PTZ data of window 1 and waits for the answer.
bool askPtz(CStreamView &player, Recorder &recorder)
{
    // The count is taken before asking, so a fast answer is not missed and an earlier one is not
    // mistaken for the new one.
    const size_t before = recorder.copy(recorder.ptzPresets).size();
    // When PtzConfig() returns 0 no answer is awaited, and the helper returns false at once.
    return player.PtzConfig(1) &&
           QTest::qWaitFor([&] { return recorder.copy(recorder.ptzPresets).size() > before; });
}

// Connects channel 3 of KX5 into window 1 and records it for a moment; the
// recording's file name goes to `name`.
void recordBriefly(CStreamView &player, QByteArray *name)
{
    // The checks below return from this helper alone, not from the calling test. On failure the
    // name stays as the caller passed it, which is why callers start with an empty one and test it
    // afterwards.
    _ST_ChnInfo info = channel("KX5", 3, 1);
    player.Connect(info);
    QTRY_VERIFY(player.GetChannelState(nullptr, 1) & ChannelStateVideo);
    player.RecordAll(1);
    QVERIFY(player.GetChannelState(nullptr, 1) & ChannelStateRecording);
    *name = player.GetRecordFileName(1);
    // About ten ticks at the 5 ms set in init(), so that the file has frames to play back.
    QTest::qWait(50);
    player.RecordAll(0);
}

} // namespace

// Qt Test runs the private slots in the order declared, with init() before each test and each data
// row. writeRecording() is an ordinary private method and so is not run as a test.
class tst_StreamView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Before any reset: a program keeps its cameras beside itself.
        QCOMPARE(QString::fromStdString(PlayerSim_CameraFile()),
                 QCoreApplication::applicationDirPath() +
                     QStringLiteral("/streamview_cameras.json"));
    }

    void init()
    {
        // The reset comes first so that it cannot undo the settings that follow it.
        PlayerSim_Reset();
        // Short ticks keep playback and camera movement quick. Tests that must act between two
        // ticks raise the interval to 40 ms after this.
        PlayerSim_SetTickInterval(5);
        PlayerSim_SetOnlineRule(offlineWhenMarked, nullptr);
        QVERIFY(storeDir.isValid());
        const QByteArray path = storeDir.path().toLocal8Bit();
        Player_SetStorePath(path.constData());
    }

    // The rows pair a device number with the outcome offlineWhenMarked() leads to. The empty
    // number pins down that a missing number is still put to the rule and connects.
    void connectAnswersByTheOnlineRule_data()
    {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("state");
        QTest::newRow("online") << QByteArray("KX5001") << 2 << int(CS_CONNECTED);
        QTest::newRow("offline") << QByteArray("KX5OFF") << 3 << int(CS_CONNECT_FAILED);
        QTest::newRow("empty number") << QByteArray("") << 1 << int(CS_CONNECTED);
    }

    void connectAnswersByTheOnlineRule()
    {
        QFETCH(QByteArray, device);
        QFETCH(int, window);
        QFETCH(int, state);
        Recorder recorder; // outlives the player, whose callbacks write to it
        CStreamView player;
        registerAll(player, recorder);
        // The rows use windows up to 3, so the display is divided before connecting.
        player.DividWindow(SPLIT_4);
        _ST_ChnInfo info = channel(device.constData(), 1, window);
        QVERIFY(player.Connect(info));
        // The state bits are read only after the connect has been reported, since the outcome is
        // not known when Connect() returns.
        QTRY_COMPARE(recorder.copy(recorder.connects).size(), size_t(1));
        QCOMPARE(recorder.copy(recorder.connects).front(), std::make_pair(window, state));
        const unsigned long bits = player.GetChannelState(nullptr, window);
        // Video must be there exactly when the connect succeeded. For the offline row both sides
        // are false.
        QCOMPARE(bool(bits & ChannelStateVideo), state == CS_CONNECTED);
    }

    // The latest 4096 lines, oldest first, across the ring's wrap; a clear
    // or a reset starts it again.
    void callLogKeepsTheLatestLines()
    {
        CStreamView player;
        // Cleared after the player is built, so lines logged during construction cannot shift the
        // counts below.
        PlayerSim_ClearCallLog();
        // 4100 calls into 4096 places push out the first four, so the oldest line left is the one
        // for width 5.
        for (int i = 1; i <= 4100; ++i)
            player.SetDisplayRect(nullptr, QRect(0, 0, i, 10));
        std::vector<std::string> lines = PlayerSim_CallLog();
        QCOMPARE(lines.size(), size_t(4096));
        QCOMPARE(lines.front(), std::string("SetDisplayRect 5x10"));
        QCOMPARE(lines.back(), std::string("SetDisplayRect 4100x10"));
        PlayerSim_ClearCallLog();
        QVERIFY(PlayerSim_CallLog().empty());
        // Logging again after a clear shows that the ring's start was reset as well as its length.
        // Otherwise the 7x10 line might not come out first.
        player.SetDisplayRect(nullptr, QRect(0, 0, 7, 10));
        player.DividWindow(SPLIT_4);
        lines = PlayerSim_CallLog();
        QCOMPARE(lines.size(), size_t(2));
        QCOMPARE(lines.front(), std::string("SetDisplayRect 7x10"));
        PlayerSim_Reset();
        QVERIFY(PlayerSim_CallLog().empty());
    }

    void connectIntoMissingWindowFails()
    {
        CStreamView player;
        player.DividWindow(SPLIT_4);
        // Four windows are numbered 1 to 4, so 5 is just past the end and Connect() must refuse it
        // rather than fall back to another window.
        _ST_ChnInfo info = channel("KX5001", 1, 5);
        QVERIFY(!player.Connect(info));
        info.nWindow = 0; // the selected window
        QVERIFY(player.Connect(info));
        // Neither the refused nor the accepted connect changes the division.
        QCOMPARE(player.GetWindowNum(), 4);
    }

    void windowRecordsAreKeptUntilCleaned()
    {
        CStreamView player;
        player.DividWindow(SPLIT_4);
        _ST_ChnInfo info = channel("KX5001", 3, 2);
        player.Connect(info);
        // Disconnecting ends the video but leaves the window's record. CleanChnInfo() is what
        // empties it.
        player.DisconnectAll(1);
        _ST_ChnInfo records[4];
        // The result is the number of records filled, limited by the array's length: 4 here, and 2
        // in the last check, although there are still four windows.
        QCOMPARE(player.GetCurrentChnInfos(records, 4), 4);
        // Records are in window order from index 0, so window 2 is records[1].
        QCOMPARE(QByteArray(records[1].szDevNo), QByteArray("KX5001"));
        QCOMPARE(player.GetChannelState(nullptr, 2), 0ul);
        player.CleanChnInfo(2);
        player.GetCurrentChnInfos(records, 4);
        QCOMPARE(records[1].szDevNo[0], '\0');
        QCOMPARE(player.GetCurrentChnInfos(records, 2), 2);
    }

    void soundStateIsReportedAndRead()
    {
        Recorder recorder; // outlives the player, whose callbacks write to it
        CStreamView player;
        registerAll(player, recorder);
        _ST_ChnInfo info = channel("KX5001", 1, 1);
        player.Connect(info);
        // Window 0 is resolved to the selected window, which is window 1 in a new player. The same
        // camera is thus reached through both numbers.
        QTRY_VERIFY(player.GetChannelState(nullptr, 0) & ChannelStateVideo);
        player.ChannelCtrl(CCT_SOUND, 1, 1);
        // The bit is awaited in the callback's argument first. Reading it back with
        // GetChannelState() is checked separately below.
        QTRY_VERIFY(!recorder.copy(recorder.channelStates).empty() &&
                    (recorder.copy(recorder.channelStates).back() & ChannelStateSound));
        _ST_ChnInfo read{};
        QVERIFY(player.GetChannelState(&read, 0) & ChannelStateSound);
        QCOMPARE(QByteArray(read.szDevNo), QByteArray("KX5001"));
    }

    void mouseSelectsTheWindowUnderThePoint()
    {
        CStreamView player;
        player.SetDisplayRect(nullptr, QRect(0, 0, 400, 300));
        // Nine windows in 400x300 are three columns of about 133 and three rows of 100. Point
        // (390, 290) is column 2, row 2 counted from 0, so the window is 2 * 3 + 2 + 1 = 9.
        player.DividWindow(SPLIT_9);
        player.MouseEvent(MET_LEFT_PRESS, QPoint(390, 290));
        QCOMPARE(player.GetSelectedIndex(), 9);
        // Point (150, 10) is column 1, row 0, which is window 2. For the right button it is the
        // release that selects.
        player.MouseEvent(MET_RIGHT_RELEASE, QPoint(150, 10));
        QCOMPARE(player.GetSelectedIndex(), 2);
        // This point lies in window 1, so the selection staying at 2 shows that a left release
        // does not select.
        player.MouseEvent(MET_LEFT_RELEASE, QPoint(10, 10));
        QCOMPARE(player.GetSelectedIndex(), 2);
        // Window 2 no longer exists in a single division, so the selection has to come back to 1.
        player.DividWindow(SPLIT_1);
        QCOMPARE(player.GetSelectedIndex(), 1);
    }

    void panTiltZoomMovesTheCameraAndPresetsReturnIt()
    {
        Recorder recorder; // outlives the player, whose callbacks write to it
        CStreamView player;
        registerAll(player, recorder);
        _ST_ChnInfo info = channel("KX5001", 2, 1);
        player.Connect(info);
        QTRY_VERIFY(player.GetChannelState(nullptr, 1) & ChannelStateVideo);

        // Saved before the camera moves, so calling the preset later must bring pan back to
        // exactly 0.
        player.AddPreset(1, "home");
        // A 1 starts the movement, which goes on with the ticks until the same command is sent
        // with 0. That is why the pan is polled rather than read once.
        player.CameraCtrl(CCK_PAN_TILT, 1, CCC_RIGHT, 0);
        double pan = 0;
        QTRY_VERIFY(PlayerSim_GetCameraPosition("KX5001", 2, &pan, nullptr, nullptr) && pan > 1.0);
        player.CameraCtrl(CCK_PAN_TILT, 0, CCC_RIGHT, 0);
        // The position is read again after the stop, because the camera may have moved on since
        // the polled value.
        PlayerSim_GetCameraPosition("KX5001", 2, &pan, nullptr, nullptr);
        double later = 0;
        // About four ticks, in which a command still held would have changed the pan.
        QTest::qWait(20);
        PlayerSim_GetCameraPosition("KX5001", 2, &later, nullptr, nullptr);
        QCOMPARE(later, pan);

        // A preset is reached at once, so the position is read without waiting.
        player.CallPreset(1);
        PlayerSim_GetCameraPosition("KX5001", 2, &pan, nullptr, nullptr);
        QCOMPARE(pan, 0.0);
    }

    void zoomCodeTwoNarrowsTheViewAndCodeOneWidensIt()
    {
        CStreamView player;
        QVERIFY(connectCamera(player));
        const auto zoom = [] {
            // Stays 0 when the camera is unknown, so a failed query cannot pass the check for more
            // than 1.1.
            double value = 0;
            PlayerSim_GetCameraPosition("KX5001", 2, nullptr, nullptr, &value);
            return value;
        };
        player.CameraCtrl(CCK_ZOOM, 1, 2, 0);
        QTRY_VERIFY(zoom() > 1.1);
        player.CameraCtrl(CCK_ZOOM, 0, 2, 0);
        // Taken after the stop, so the next movement is compared with a zoom that no longer
        // changes.
        const double narrowed = zoom();
        player.CameraCtrl(CCK_ZOOM, 1, 1, 0);
        QTRY_VERIFY(zoom() < narrowed);
        player.CameraCtrl(CCK_ZOOM, 0, 1, 0);
    }

    void presetsAndPatrolsOutliveTheProgram()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QByteArray file = QFile::encodeName(folder.filePath(QStringLiteral("cameras.json")));
        PlayerSim_SetCameraFile(file.constData());
        double turned = 0;
        {
            // The inner scope destroys the first player before the file is read again, standing
            // for the end of the program.
            CStreamView player;
            QVERIFY(connectCamera(player));
            player.CameraCtrl(CCK_PAN_TILT, 1, CCC_RIGHT, 0);
            QTRY_VERIFY(PlayerSim_GetCameraPosition("KX5001", 2, &turned, nullptr, nullptr) &&
                        turned > 1.0);
            // The camera is stopped before the position is read for good. Otherwise the saved
            // preset could differ from `turned`.
            player.CameraCtrl(CCK_PAN_TILT, 0, CCC_RIGHT, 0);
            PlayerSim_GetCameraPosition("KX5001", 2, &turned, nullptr, nullptr);
            player.AddPreset(4, "door");
            player.AddPatrol(4, 7);
        }
        struct stat status
        {
        };
        QCOMPARE(::stat(file.constData(), &status), 0);
        // Only the permission bits are compared: read and write for the owner, nothing for group
        // and others.
        QCOMPARE(status.st_mode & 0777, mode_t(0600));

        // The program starts again: the camera is read from the file.
        PlayerSim_SetCameraFile(file.constData());
        Recorder recorder; // outlives the player, whose callbacks write to it
        CStreamView player;
        registerAll(player, recorder);
        QVERIFY(connectCamera(player));
        QVERIFY(askPtz(player, recorder));
        // Waiting on a new recorder means that this answer comes from the second player, and so
        // from what was read back from the file.
        QCOMPARE(recorder.copy(recorder.ptzPresets).back(), std::vector<int>({4}));
        QCOMPARE(recorder.copy(recorder.ptzPatrols).back(),
                 (std::vector<std::pair<int, int>>{{4, 7}}));
        // Moves the camera away first, so that a pan equal to `turned` afterwards is the work of
        // preset 4.
        player.CameraCtrl(CCK_PAN_TILT, 1, CCC_CENTRE, 0);
        player.CameraCtrl(CCK_PAN_TILT, 0, CCC_CENTRE, 0);
        player.CallPreset(4);
        double pan = 0;
        PlayerSim_GetCameraPosition("KX5001", 2, &pan, nullptr, nullptr);
        // An exact comparison of doubles: the position must pass through the file without being
        // rounded.
        QCOMPARE(pan, turned);

        // Without a camera file (as after a reset), nothing is read or written.
        PlayerSim_SetCameraFile(nullptr);
        player.AddPreset(5, "gate");
        QVERIFY(PlayerSim_CameraFile().empty());
        // The earlier file is opened again to show that the preset added after the path was
        // dropped did not reach it.
        QFile saved(QFile::decodeName(file));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(!saved.readAll().contains("gate"));
    }

    void damagedCameraFileGivesCamerasWithoutPresets()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("cameras.json"));
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // The text breaks off before its closing brackets, so it does not parse as JSON. It also
        // holds a preset id of 999 and a preset that is a bare number.
        damaged.write("{\"cameras\": [{\"camera\": \"KX5001/2\", \"presets\": [{\"id\": 999}, 7]");
        // Closing flushes the text before the simulation reads it, and lets the same QFile be
        // opened again for reading below.
        damaged.close();
        PlayerSim_SetCameraFile(QFile::encodeName(path).constData());
        Recorder recorder; // outlives the player, whose callbacks write to it
        CStreamView player;
        registerAll(player, recorder);
        QVERIFY(connectCamera(player));
        QVERIFY(askPtz(player, recorder));
        QCOMPARE(recorder.copy(recorder.ptzPresets).back(), std::vector<int>());
        player.AddPreset(1, "home"); // and the file is whole again
        QVERIFY(damaged.open(QIODevice::ReadOnly));
        // fromJson() gives a null document for text it cannot parse, and isObject() is false for
        // that, so this one check covers both validity and shape.
        QVERIFY(QJsonDocument::fromJson(damaged.readAll()).isObject());
    }

    void cameraReportsTheHeldCommandAndItsAssistSwitches()
    {
        CStreamView player;
        _ST_ChnInfo info = channel("KX5001", 2, 1);
        player.Connect(info);
        QTRY_VERIFY(player.GetChannelState(nullptr, 1) & ChannelStateVideo);
        PlayerSimCameraControl control{};
        // Until a first command is sent there is nothing to report, and the query says so by its
        // result.
        QVERIFY(!PlayerSim_GetCameraControl("KX5001", 2, &control));

        player.CameraCtrl(CCK_FOCUS, 1, 2, 0);
        QVERIFY(PlayerSim_GetCameraControl("KX5001", 2, &control));
        QCOMPARE(control.kind, int(CCK_FOCUS));
        QCOMPARE(control.code, 2);
        // The stop carries code 1 while code 2 is held. A stop has to match the held command, so
        // focus remains reported.
        player.CameraCtrl(CCK_FOCUS, 0, 1, 0); // another code does not end it
        PlayerSim_GetCameraControl("KX5001", 2, &control);
        QCOMPARE(control.kind, int(CCK_FOCUS));
        player.CameraCtrl(CCK_FOCUS, 0, 2, 0);
        PlayerSim_GetCameraControl("KX5001", 2, &control);
        QCOMPARE(control.kind, 0);
        QCOMPARE(control.code, 0);

        // Kind 6 is passed as a plain number here. With state 1 and code 0 it shows up as
        // assistRight, while assistLeft stays 0.
        player.CameraCtrl(6, 1, 0, 0);
        PlayerSim_GetCameraControl("KX5001", 2, &control);
        QCOMPARE(control.assistLeft, 0);
        QCOMPARE(control.assistRight, 1);
        QCOMPARE(control.kind, 0); // a switch is not a held command
    }

    void presetsAndPatrolsAreKeptPerChannel()
    {
        Recorder recorder; // outlives the player, whose callbacks write to it
        CStreamView player;
        registerAll(player, recorder);
        player.DividWindow(SPLIT_4);
        // Two channels of one device, so presets stored per device instead of per channel would
        // show up in the second window's answer.
        _ST_ChnInfo first = channel("KX5001", 1, 1);
        _ST_ChnInfo second = channel("KX5001", 2, 2);
        player.Connect(first);
        player.Connect(second);
        QTRY_VERIFY(player.GetChannelState(nullptr, 2) & ChannelStateVideo);

        // These calls take no window and act on the selected one, window 1. The ids are added as
        // 3, 1 and come back in ascending order.
        player.AddPreset(3, "door");
        player.AddPreset(1, "gate");
        player.AddPatrol(1, 5);
        QVERIFY(player.PtzConfig(1));
        QTRY_COMPARE(recorder.copy(recorder.ptzPresets).size(), size_t(1));
        QCOMPARE(recorder.copy(recorder.ptzPresets).back(), std::vector<int>({1, 3}));

        // The selection remains at window 1, which the DelPreset(3) and PtzConfig(0) below depend
        // on.
        player.MouseEvent(MET_LEFT_PRESS, QPoint(0, 0)); // no display: nothing selected
        QVERIFY(player.PtzConfig(2));
        QTRY_COMPARE(recorder.copy(recorder.ptzPresets).size(), size_t(2));
        // Channel 2 has an empty list although channel 1 of the same device has two presets.
        QCOMPARE(recorder.copy(recorder.ptzPresets).back(), std::vector<int>());

        player.DelPreset(3);
        QVERIFY(player.PtzConfig(0));
        QTRY_COMPARE(recorder.copy(recorder.ptzPresets).size(), size_t(3));
        QCOMPARE(recorder.copy(recorder.ptzPresets).back(), std::vector<int>({1}));

        QCOMPARE(player.PtzConfig(3), 0); // empty window: no PTZ data
    }

    void localRecordingWritesAFileThatPlaysBack()
    {
        Recorder recorder; // outlives the player, whose callbacks write to it
        CStreamView player;
        registerAll(player, recorder);
        QByteArray name;
        recordBriefly(player, &name);
        QVERIFY(!name.isEmpty());

        const QString day = QDate::currentDate().toString("yyyyMMdd");
        // File names start with the device and the channel in two digits, so channel 3 of KX5
        // gives "KX5-03-". The store is shared by the tests, so a test that records this channel
        // must stay below this one, or the count of 1 no longer holds.
        const QStringList files = QDir(storeDir.path() + "/" + day).entryList({"KX5-03-*.mp4"});
        QCOMPARE(files.size(), 1);
        QCOMPARE(QString::fromUtf8(name),
                 QDir(storeDir.path() + "/" + day).absoluteFilePath(files.first()));

        QVERIFY(!player.LocalVideoPlay("/nonexistent/file.mp4", 0));
        QVERIFY(player.LocalVideoPlay(name.constData(), 0));
        // The end of a playback is reported as 0 of 0. Once that has come, the list is complete
        // and can be examined.
        QTRY_VERIFY(!recorder.copy(recorder.progress).empty() &&
                    recorder.copy(recorder.progress).back() == std::make_pair(0ul, 0ul));
        const auto progress = recorder.copy(recorder.progress);
        QVERIFY(progress.size() >= 2);
        // The report before the end must be the last frame, with position equal to total. The size
        // check above keeps the index in range.
        QCOMPARE(progress[progress.size() - 2].first, progress[progress.size() - 2].second);
    }

    void recordingIsOwnerOnly()
    {
        // With this mask a file created with the usual mode 0666 would end up as 0644, so a result
        // of 0600 has to come from the player and not from the tester's own mask.
        const mode_t oldMask = ::umask(022);
        // QVERIFY returns from the test on failure, so the mask is restored by a guard, which runs
        // on that path too.
        const auto restoreMask = qScopeGuard([oldMask] { ::umask(oldMask); });
        CStreamView player;
        QByteArray name;
        recordBriefly(player, &name);
        // Also catches a failed check inside recordBriefly(), which leaves the name empty.
        QVERIFY(!name.isEmpty());
        struct stat status
        {
        };
        QCOMPARE(::stat(name.constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, mode_t(0600));
    }

    void alarmModeRecordsBeforeTheConnectIsReported()
    {
        Recorder recorder; // outlives the player, whose callbacks write to it
        CStreamView player;
        registerAll(player, recorder);
        player.SetAlarmVideoMode();
        _ST_ChnInfo info = channel("KX7", 1, 1);
        player.Connect(info);
        QTRY_COMPARE(recorder.copy(recorder.connects).size(), size_t(1));
        // onConnect() asked for the file name while the connect was being reported, so a name here
        // means that the recording had already begun.
        QVERIFY(!recorder.copy(recorder.recordNamesAtConnect).front().isEmpty());
        player.ChannelCtrl(CCT_LOCAL_RECORD, 0, 0);
        QVERIFY(!(player.GetChannelState(nullptr, 0) & ChannelStateRecording));
    }

    void everyRecordSearchGetsOneAnswerInCallOrder()
    {
        Recorder recorder; // outlives the player, whose callbacks write to it
        CStreamView player;
        registerAll(player, recorder);
        _ST_ChnInfo online = channel("KX5001", 1, 0);
        _ST_ChnInfo offline = channel("KX5OFF", 1, 0);
        // The return value tells whether the search was accepted, not what it found. An offline
        // device and a date in another form still return 0 and are answered with no records. Only
        // the null date returns -1, and it too is answered.
        QCOMPARE(player.RemoteVideoCheck("20261214", &online), 0);
        QCOMPARE(player.RemoteVideoCheck("20261214", &offline), 0);
        QCOMPARE(player.RemoteVideoCheck("2026-12-14", &online), 0);
        QCOMPARE(player.RemoteVideoCheck(nullptr, &online), -1);
        QTRY_COMPARE(recorder.copy(recorder.remoteCounts).size(), size_t(4));
        // Three records for the online device, then an empty answer for each of the others, in the
        // order of the calls.
        QCOMPARE(recorder.copy(recorder.remoteCounts), std::vector<int>({3, 0, 0, 0}));
    }

    void remotePlaybackReportsProgressAndControls()
    {
        // The slower tick leaves time to pause and seek before the 20 steps of the short record
        // have run out.
        PlayerSim_SetTickInterval(40);
        Recorder recorder; // outlives the player, whose callbacks write to it
        CStreamView player;
        registerAll(player, recorder);
        ST_RemoteVideo record = remoteRecord("080000", "080020");
        _ST_ChnInfo info = channel("KX5001", 1, 1);
        // Sent with nothing playing, to show that a speed change made beforehand does not carry
        // over into the next playback.
        player.PlayBackCtrl(PBCT_FAST);
        QVERIFY(player.RemoteVideoPlay(&record, 1, &info));
        QTRY_VERIFY(!recorder.copy(recorder.progress).empty());
        // A new playback starts at normal speed: one step a tick.
        QCOMPARE(recorder.copy(recorder.progress).front(), std::make_pair(1ul, 20ul));
        player.PlayBackCtrl(PBCT_PAUSE);
        player.PlayBackSeekToFrame(0);
        // The seek is reported even while paused, so position 0 arrives without any tick moving
        // the playback.
        QTRY_VERIFY(recorder.copy(recorder.progress).back() == std::make_pair(0ul, 20ul));
        // Three requests reach speed 2, not 3, so 2 is the upper limit. Speed 2 means four
        // positions a tick.
        player.PlayBackCtrl(PBCT_FAST);
        player.PlayBackCtrl(PBCT_FAST);
        player.PlayBackCtrl(PBCT_FAST);
        QCOMPARE(player.GetPlaySpeed(0), 2);
        player.PlayBackCtrl(PBCT_PLAY);
        QTRY_VERIFY(!recorder.copy(recorder.progress).empty() &&
                    recorder.copy(recorder.progress).back() == std::make_pair(0ul, 0ul));
        // 4x up to the end, which is reported as 0 of 0.
        const auto progress = recorder.copy(recorder.progress);
        QVERIFY(progress.size() >= 3);
        using Report = std::pair<unsigned long, unsigned long>;
        // From 0 in steps of 4 the positions are 4, 8, 12, 16 and 20, followed by the end report.
        // The last three are therefore 16, 20 and 0 of 0.
        QCOMPARE(std::vector<Report>(progress.end() - 3, progress.end()),
                 (std::vector<Report>{{16, 20}, {20, 20}, {0, 0}}));

        // The next playback is back at normal speed.
        {
            // The list itself is cleared under the lock, as copy() only hands out copies. Without
            // this, front() below would still be the first playback's report.
            std::lock_guard<std::mutex> guard(recorder.mutex);
            recorder.progress.clear();
        }
        QVERIFY(player.RemoteVideoPlay(&record, 1, &info));
        QCOMPARE(player.GetPlaySpeed(0), 0);
        QTRY_VERIFY(!recorder.copy(recorder.progress).empty());
        QCOMPARE(recorder.copy(recorder.progress).front(), std::make_pair(1ul, 20ul));

        // An offline device is refused by the return value at once, as is a record whose end,
        // 07:00:00, lies before its start at 08:00:00.
        _ST_ChnInfo offline = channel("KX5OFF", 1, 1);
        QVERIFY(!player.RemoteVideoPlay(&record, 1, &offline));
        std::strcpy(record.szEndTime, "070000");
        QVERIFY(!player.RemoteVideoPlay(&record, 1, &info));
    }

    void stateBitsTellWhatEachWindowHolds()
    {
        PlayerSim_SetTickInterval(40);
        CStreamView player;
        player.DividWindow(SPLIT_9);
        // At one frame a tick, 600 frames last 24 seconds, so the file is still playing when the
        // states are compared.
        const QByteArray file = writeRecording("20261214", "KX5-03-080000.mp4", 600);
        ST_RemoteVideo record = remoteRecord("080000", "083000");
        // Window 0 puts the remote record into the selected window, which is why it is looked up
        // as window 1 below.
        _ST_ChnInfo remote = channel("KX5001", 1, 0);
        _ST_ChnInfo live = channel("KX5002", 2, 3);
        _ST_ChnInfo recorded = channel("KX5003", 3, 4);
        QVERIFY(player.LocalVideoPlay(file.constData(), 2));
        QVERIFY(player.RemoteVideoPlay(&record, 1, &remote));
        player.Connect(live);
        player.Connect(recorded);
        QTRY_VERIFY(player.GetChannelState(nullptr, 3) & ChannelStateVideo);
        QTRY_VERIFY(player.GetChannelState(nullptr, 4) & ChannelStateVideo);
        player.ChannelCtrl(CCT_SOUND, 1, 3);
        player.ChannelCtrl(CCT_LOCAL_RECORD, 1, 4);

        // The single-frame bit belongs to a playback as such: it is expected while the file runs
        // as well as when it is paused.
        const unsigned long localBits =
            ChannelStateVideo | ChannelStateLocalPlayback | ChannelStateSingleFrame;
        const unsigned long remoteBits =
            ChannelStateVideo | ChannelStateRemotePlayback | ChannelStateSingleFrame;
        struct Case
        {
            const char *what;
            int window;
            unsigned long bits;
        };
        const Case playing[] = {
            {"nothing open", 5, 0},
            {"local file", 2, localBits},
            {"remote record", 1, remoteBits},
            {"live video with sound", 3, ChannelStateVideo | ChannelStateSound},
            {"live video recording", 4, ChannelStateVideo | ChannelStateRecording},
        };
        // The states are compared whole, so a bit too many fails as well as a missing one. The
        // row's text names the case in the failure message.
        for (const Case &row : playing)
            QVERIFY2(player.GetChannelState(nullptr, row.window) == row.bits, row.what);
        // PlayBackCtrl() takes no window, and here it reaches the local and the remote playback
        // together. Pausing leaves their bits as they were, and stopping clears both windows at
        // once.
        player.PlayBackCtrl(PBCT_PAUSE);
        QVERIFY2(player.GetChannelState(nullptr, 2) == localBits, "local file paused");
        QVERIFY2(player.GetChannelState(nullptr, 1) == remoteBits, "remote record paused");
        player.PlayBackCtrl(PBCT_STOP);
        QVERIFY2(player.GetChannelState(nullptr, 2) == 0, "local file stopped");
        QVERIFY2(player.GetChannelState(nullptr, 1) == 0, "remote record stopped");
    }

    void playbackShowsTheRecordingsOwnTime_data()
    {
        QTest::addColumn<bool>("local");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("shown");
        // The record starts at 08:00:00; a remote position is one second of
        // it, a local position one frame, written every half second here.
        QTest::newRow("remote start") << false << 0 << "2026-12-14 08:00:00";
        QTest::newRow("remote 90 s in") << false << 90 << "2026-12-14 08:01:30";
        QTest::newRow("remote end") << false << 1800 << "2026-12-14 08:30:00";
        QTest::newRow("local start") << true << 0 << "2026-12-14 08:00:00";
        // Frames count from 1, so frame 3 is two steps of 500 ms after the start, at 08:00:01.
        QTest::newRow("local frame 3") << true << 3 << "2026-12-14 08:00:01";
        // Frame 10 is nine steps in, at 4.5 s. The display has whole seconds and drops the half,
        // which gives 08:00:04.
        QTest::newRow("local last frame") << true << 10 << "2026-12-14 08:00:04";
        // Position 50 of a file with ten frames is held at the last frame, so the time is the same
        // as for position 10.
        QTest::newRow("local past the end") << true << 50 << "2026-12-14 08:00:04";
    }

    void playbackShowsTheRecordingsOwnTime()
    {
        QFETCH(bool, local);
        QFETCH(int, position);
        QFETCH(QString, shown);
        CStreamView player;
        if (local) {
            const QByteArray file = writeRecording("20261214", "KX5-03-080000.mp4", 10, 500);
            QVERIFY(player.LocalVideoPlay(file.constData(), 1));
        } else {
            ST_RemoteVideo record = remoteRecord("080000", "083000");
            _ST_ChnInfo info = channel("KX5001", 1, 1);
            QVERIFY(player.RemoteVideoPlay(&record, 1, &info));
        }
        // Paused before seeking, so no tick can move the position between the seek and the reading
        // of the time.
        player.PlayBackCtrl(PBCT_PAUSE);
        player.PlayBackSeekToFrame(static_cast<unsigned long>(position));
        QCOMPARE(QString::fromStdString(PlayerSim_ShownTime(player, 1)), shown);
    }

    void pausedPlaybackHoldsItsPicture()
    {
        PlayerSim_SetTickInterval(40);
        Recorder recorder; // outlives the player, whose callbacks write to it
        CStreamView player;
        registerAll(player, recorder);
        player.SetDisplayRect(nullptr, QRect(0, 0, 320, 240));
        ST_RemoteVideo record = remoteRecord("080000", "083000");
        _ST_ChnInfo info = channel("KX5001", 1, 1);
        QVERIFY(player.RemoteVideoPlay(&record, 1, &info));
        QTRY_VERIFY(!recorder.copy(recorder.progress).empty());
        QImage first;
        QImage second;
        player.Paint(&first);
        // Painted again on each try until the picture differs. This shows that a running playback
        // does change its picture, without which an unchanged one after the pause would prove
        // nothing.
        QTRY_VERIFY((player.Paint(&second), second != first));

        player.PlayBackCtrl(PBCT_PAUSE);
        player.Paint(&first);
        const std::string shown = PlayerSim_ShownTime(player, 1);
        // At 40 ms a tick this is about 25 ticks, long enough for a playback that still runs to
        // show another time.
        QTest::qWait(1000);
        player.Paint(&second);
        QCOMPARE(second, first);
        QCOMPARE(PlayerSim_ShownTime(player, 1), shown);
    }

    void singleFramePausesAndStepsOneFrame()
    {
        Recorder recorder; // outlives the player, whose callbacks write to it
        CStreamView player;
        registerAll(player, recorder);
        ST_RemoteVideo record = remoteRecord("080000", "083000");
        _ST_ChnInfo info = channel("KX5001", 1, 1);
        QVERIFY(player.RemoteVideoPlay(&record, 1, &info));
        QTRY_VERIFY(!recorder.copy(recorder.progress).empty());
        // The first call takes the running playback into single-frame mode. The test makes no
        // claim about its position; the counting starts from the value read further down.
        player.PlayStepForward(0);
        QVERIFY(player.GetChannelState(nullptr, 1) & ChannelStateSingleFrame);
        // Reports of steps taken before the pause may still be on their way.
        QTest::qWait(50);
        const unsigned long stepped = recorder.copy(recorder.progress).back().first;
        const std::string shown = PlayerSim_ShownTime(player, 1);
        // About ten ticks without a new position show that the playback really is paused.
        QTest::qWait(50);
        QCOMPARE(recorder.copy(recorder.progress).back().first, stepped);
        player.PlayStepForward(0);
        QTRY_COMPARE(recorder.copy(recorder.progress).back().first, stepped + 1);
        // Comparing as text works because the shown time has a fixed width and runs from year to
        // second.
        QVERIFY(PlayerSim_ShownTime(player, 1) > shown);
    }

    void finishedPlaybackLeavesItsWindowEmpty()
    {
        Recorder recorder; // outlives the player, whose callbacks write to it
        CStreamView player;
        registerAll(player, recorder);
        player.SetDisplayRect(nullptr, QRect(0, 0, 320, 240));
        QImage empty;
        // Painted before anything is opened, as the picture the window must return to.
        player.Paint(&empty);
        ST_RemoteVideo record = remoteRecord("080000", "080002");
        _ST_ChnInfo info = channel("KX5001", 1, 1, "Gate camera");
        QVERIFY(player.RemoteVideoPlay(&record, 1, &info));
        QTRY_VERIFY(!recorder.copy(recorder.progress).empty() &&
                    recorder.copy(recorder.progress).back() == std::make_pair(0ul, 0ul));
        // Filled with other values on purpose, so that an empty name below shows the record was
        // overwritten and not merely left alone.
        _ST_ChnInfo read = channel("X", 9, 9);
        QCOMPARE(player.GetChannelState(&read, 1), 0ul);
        QCOMPARE(QByteArray(read.szChnName), QByteArray());
        QCOMPARE(PlayerSim_ShownTime(player, 1), std::string());
        QImage after;
        player.Paint(&after);
        QCOMPARE(after, empty);
    }

    void networkSearchAndDeviceInfo()
    {
        // Starts at a value no search gives, so the count checked below must have been written by
        // the call.
        int count = -1;
        ST_Device *found = Player_GetLanDevice(&count, 1);
        QVERIFY(found);
        QCOMPARE(count, 2);
        QCOMPARE(QByteArray(found[0].szDevNo), QByteArray("N200001"));
        QCOMPARE(found[0].nOnline, 1);

        PlayerSim_SetLanDevices(0, nullptr, 0);
        QVERIFY(!Player_GetLanDevice(&count, 0));
        QCOMPARE(count, 0);
        // A kind of search that does not exist is answered with a null pointer, like a kind that
        // has no devices.
        QVERIFY(!Player_GetLanDevice(&count, 7));
        // A search that found nobody, told apart from one that has nothing.
        PlayerSim_SetLanEmptyAnswer(0, 1);
        count = -1;
        // Here the pointer carries the difference: it is not null although the count is 0.
        QVERIFY(Player_GetLanDevice(&count, 0));
        QCOMPARE(count, 0);
        QVERIFY(Player_GetLanDevice(&count, 1)); // its own devices still
        PlayerSim_SetLanEmptyAnswer(0, 0);
        QVERIFY(!Player_GetLanDevice(&count, 0));

        // Queried from several threads at once.
        std::atomic<int> offline{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back([&offline, i] {
                for (int j = 0; j < 200; ++j) {
                    // Odd threads ask for the offline number, even ones for the online one. Two of
                    // the four threads with 200 queries each give 400 offline answers, and a
                    // mix-up between threads would change that sum.
                    const ST_Device device = Player_GetDeviceInfo(i % 2 ? "KX9OFF" : "KX9");
                    offline += device.nOnline == 0;
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(offline.load(), 400);
        const ST_Device device = Player_GetDeviceInfo("N77");
        QCOMPARE(device.nDevType, 3);
        QCOMPARE(device.nChannelCount, 1);
    }

    void deviceInfoAnswersWithTheRecordsGiven()
    {
        // Zeroed, so nOnline is 0 in both records. The answer of 1 for the first one below
        // therefore comes from the online rule and not from the record.
        ST_Device records[2]{};
        std::snprintf(records[0].szDevNo, sizeof records[0].szDevNo, "VS100001");
        std::snprintf(records[0].szDevIP, sizeof records[0].szDevIP, "10.1.2.3");
        records[0].nDevPort = 8101;
        std::snprintf(records[1].szDevNo, sizeof records[1].szDevNo, "KX9OFF");
        std::snprintf(records[1].szDevIP, sizeof records[1].szDevIP, "10.1.2.4");
        PlayerSim_SetDeviceInfo(records, 2);
        // Ahead of the network search's record of the same number.
        ST_Device device = Player_GetDeviceInfo("VS100001");
        QCOMPARE(QByteArray(device.szDevIP), QByteArray("10.1.2.3"));
        QCOMPARE(device.nDevPort, 8101);
        QCOMPARE(device.nOnline, 1);
        // Online or not by the rule still.
        device = Player_GetDeviceInfo("KX9OFF");
        QCOMPARE(QByteArray(device.szDevIP), QByteArray("10.1.2.4"));
        QCOMPARE(device.nOnline, 0);
        // Forgotten: the search's record again.
        PlayerSim_SetDeviceInfo(nullptr, 0);
        device = Player_GetDeviceInfo("VS100001");
        QCOMPARE(QByteArray(device.szDevIP), QByteArray("192.168.1.101"));
        PlayerSim_SetDeviceInfo(records, 1);
        PlayerSim_Reset();
        QCOMPARE(QByteArray(Player_GetDeviceInfo("VS100001").szDevIP), QByteArray("192.168.1.101"));
    }

    void paintsEveryWindowIntoTheImage()
    {
        CStreamView player;
        // There is no widget, so the rectangle alone sets the image size. Divided in four, 320x240
        // gives windows of 160x120.
        player.SetDisplayRect(nullptr, QRect(0, 0, 320, 240));
        player.DividWindow(SPLIT_4);
        QImage empty;
        player.Paint(&empty);
        QCOMPARE(empty.size(), QSize(320, 240));
        _ST_ChnInfo info = channel("KX5001", 1, 1);
        player.Connect(info);
        QTRY_VERIFY(player.GetChannelState(nullptr, 1) & ChannelStateVideo);
        QImage shown;
        player.Paint(&shown);
        // Window 1 is the top left quarter and must have changed. The bottom right quarter is
        // window 4, which has nothing open and must look as before.
        QVERIFY(shown.copy(0, 0, 160, 120) != empty.copy(0, 0, 160, 120));
        QCOMPARE(shown.copy(160, 120, 160, 120), empty.copy(160, 120, 160, 120));
    }

    void registerCallbackWaitsForARunningCallback()
    {
        struct Slow
        {
            std::atomic<int> entered{0};
            std::atomic<int> left{0};
        };
        static Slow slow;
        CStreamView player;
        player.RegisterCallback(
            &slow,
            [](void *user, _ST_ChnInfo *, ConnectState) {
                auto *s = static_cast<Slow *>(user);
                ++s->entered;
                // Keeps the callback running long enough for the RegisterCallback() below to
                // arrive in the middle of it.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                ++s->left;
            },
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        _ST_ChnInfo info = channel("KX5001", 1, 1);
        player.Connect(info);
        QTRY_COMPARE(slow.entered.load(), 1);
        // Replacing the callbacks has to wait for the one in progress. After that the caller may
        // dispose of the user data, so `left` must already be 1 when this returns.
        player.RegisterCallback(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr);
        QCOMPARE(slow.left.load(), 1); // the running callback had returned
        player.Connect(info);
        QTRY_VERIFY(player.GetChannelState(nullptr, 1) & ChannelStateVideo);
        QCOMPARE(slow.entered.load(), 1); // and none followed
    }

    void destroyingPlayersWhileTheyCallBackIsClean()
    {
        // Static, because the callbacks are plain functions without captures and are registered
        // with a null user pointer.
        static std::atomic<int> calls{0};
        for (int round = 0; round < 20; ++round) {
            auto player = std::make_unique<CStreamView>();
            player->RegisterCallback(
                nullptr, [](void *, _ST_ChnInfo *, ConnectState) { ++calls; },
                [](void *, _ST_ChnInfo *, unsigned long) { ++calls; }, nullptr, nullptr, nullptr,
                nullptr, [](PTZ_INFO_T *) { ++calls; });
            player->DividWindow(SPLIT_16);
            for (int window = 1; window <= 16; ++window) {
                // Windows 3, 6, 9, 12 and 15 get the offline device, so failed and successful
                // connects are reported side by side.
                _ST_ChnInfo info = channel(window % 3 ? "KX5001" : "KX5OFF", window, window);
                player->Connect(info);
            }
            // Piles up PTZ answers and sound changes for the selected window, so that callbacks
            // are likely to be pending when the player goes away.
            for (int i = 0; i < 50; ++i) {
                player->PtzConfig(0);
                player->ChannelCtrl(CCT_SOUND, i % 2, 0);
            }
            // Waits of 0, 3, 6 and 9 ms in turn make the destructor meet the callbacks at
            // different moments.
            std::this_thread::sleep_for(std::chrono::milliseconds(round % 4 * 3));
        }
        // Shows that callbacks did run. Beyond this the test passes by neither crashing nor
        // hanging.
        QVERIFY(calls.load() > 0);
    }

private:
    // A recording as the player writes it, in a day folder of the store: its
    // frames start at 08:00:00 of 14 December 2026, one every frameMs.
    QByteArray writeRecording(const char *day, const char *name, int frames, int frameMs = 40)
    {
        const QString folder = storeDir.path() + QLatin1Char('/') + QLatin1String(day);
        QDir().mkpath(folder);
        // Several tests and data rows write the same name. Opening with WriteOnly empties an
        // existing file, so frames of an earlier test do not remain.
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly))
            return QByteArray();
        file.write("PELKOSIM1\nchannel KX5 3\n");
        const QDateTime start(QDate(2026, 12, 14), QTime(8, 0));
        for (int i = 0; i < frames; ++i) {
            // Frames are numbered from 1 while the time offset counts from 0: at 500 ms, frame 3
            // is stamped 08:00:01.000. The multiplication is done in 64 bits so that long
            // recordings do not overflow an int.
            file.write(QStringLiteral("frame %1 %2\n")
                           .arg(i + 1)
                           .arg(start.addMSecs(qint64(i) * frameMs).toString(Qt::ISODateWithMs))
                           .toLatin1());
        }
        // The QFile is closed and flushed as the function returns, before the caller can open the
        // recording by this name.
        return QFile::encodeName(file.fileName());
    }

    // Created once with the test object and removed with its contents when that is destroyed.
    // init() points the player at it again after each reset.
    QTemporaryDir storeDir;
};

// Supplies main() with the application object that event-loop waits and applicationDirPath() need.
// The moc file is included after the class because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same unit.
QTEST_MAIN(tst_StreamView)
#include "tst_streamview.moc"
