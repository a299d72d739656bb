/*
 * Tests AlarmVideoRecordingViewDlg against a simulated player, using a clip that the setup records
 * itself. The setup opens a storage folder and an alarm store, lets a panel record a device, and
 * links the clip to alarm guids in AlarmVideoRelation. Tests build a view of their own, and those
 * that play something pass it a hint with one of these guids. Results are read from the player's
 * call log, from signals and from the view's child widgets. Folder, store, clip and log are shared
 * by the tests, so the log is cleared before each run.
 */
#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarmmoduleconfig.h>
#include <Pelko_alarm/alarmvideooverlays.h>
#include <Pelko_alarm/alarmvideopanel.h>
#include <Pelko_alarm/alarmvideorecordingviewdlg.h>
#include <Pelko_alarm/alarmvideorelation.h>

#include "alarmstore.h"
#include "storagefolder.h"

#include <playercalllog.h>
#include <streamview/streamview_sim.h>
#include <uiparts/modalresponder.h>

#include <QScreen>
#include <QtTest>

#include <algorithm>

using namespace PELKO_ALARM_MODULE;

class tst_AlarmVideoRecordingViewDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void playerGetsTheResolvedAbsolutePath_data();
    void playerGetsTheResolvedAbsolutePath();
    void closingOffersToHandleAnUnhandledAlarm_data();
    void closingOffersToHandleAnUnhandledAlarm();
    void replayAfterTheEndPlaysFromTheStart();
    void doubleClickTogglesFullScreen();
    void opensInTheMiddleOfTheScreenWithItsOverlays();

private:
    // An empty handler makes the alarm an unhandled one, the case in which closing the view asks a
    // question. The guid selects the row that initTestCase() stored.
    static AlarmHint alarm(const QString &guid, const QString &handler = QString())
    {
        AlarmHint hint;
        hint.alarmGuid = guid;
        hint.deviceId = QStringLiteral("KX5");
        hint.deviceName = QStringLiteral("Gate camera");
        hint.handler = handler;
        return hint;
    }
    static AlarmVideoPanel *panel(AlarmVideoRecordingViewDlg &view)
    {
        return view.findChild<AlarmVideoPanel *>(QStringLiteral("videoPanel"));
    }
    // Found by type, as a child object of the view, although its position is in screen
    // coordinates.
    static AlarmVideoPlaybackBt *replayButton(AlarmVideoRecordingViewDlg &view)
    {
        return view.findChild<AlarmVideoPlaybackBt *>();
    }

    AlarmStore m_store;
    StorageFolder m_folder;
    QString m_recording; // absolute, made by the player in alarm-video mode
};

// Order matters: the store path is set before the panel records, and the clip must exist before
// its names are linked. If a check fails here, QTest runs none of the tests.
void tst_AlarmVideoRecordingViewDlg::initTestCase()
{
    QVERIFY(m_folder.open());
    QVERIFY(m_store.open());
    QVERIFY(m_store.wipe());
    QVERIFY(
        !m_store.addDevice(QStringLiteral("KX5"), QStringLiteral("Gate camera"), 3, 1).isEmpty());
    AlarmModuleConfig::instance();

    // A short recording of the device, as an alarm video window makes it.
    PlayerSim_Reset();
    PlayerSim_SetTickInterval(5);
    Player_SetStorePath(QFile::encodeName(m_folder.storage).constData());
    AlarmVideoPanel recorder;
    recorder.resize(320, 240);
    QSignalSpy connected(&recorder, &AlarmVideoPanel::signalChannelConnectOK);
    recorder.setAlarmVideoMode();
    recorder.setLinkDeviceID(QStringLiteral("KX5"));
    // wait() counts only signals that arrive after it starts, so the connection has to be reported
    // from the event loop, not within setLinkDeviceID().
    QVERIFY(connected.wait(10000));
    m_recording = recorder.recordFileName();
    QVERIFY(!m_recording.isEmpty());
    // Each try builds a new QFileInfo, so the size is read afresh while the recorder is still
    // writing.
    QTRY_VERIFY(QFileInfo(m_recording).size() > 200);
    recorder.clear();

    const QString relative = QDir(m_folder.storage).relativeFilePath(m_recording);
    // A relative name starting with ".." would place the clip outside the storage, and the
    // "relative" row would then test the same case as "outside".
    QVERIFY(!relative.startsWith(QLatin1String("..")));
    // The guid "none", used by one data row, gets no link here.
    AlarmVideoRelation::instance()->addRelations(
        {{QStringLiteral("absolute"), m_recording},
         {QStringLiteral("relative"), relative},
         {QStringLiteral("outside"), QStringLiteral("../sysConfig.ini")}});
}

void tst_AlarmVideoRecordingViewDlg::cleanupTestCase()
{
    AlarmModuleConfig::release();
    m_store.close();
}

// Runs before each data row too, so counts of player calls start from zero in every run.
void tst_AlarmVideoRecordingViewDlg::init()
{
    PlayerSim_ClearCallLog();
    PlayerSim_SetTickInterval(5);
}

void tst_AlarmVideoRecordingViewDlg::playerGetsTheResolvedAbsolutePath_data()
{
    QTest::addColumn<QString>("guid");
    QTest::addColumn<bool>("plays");
    QTest::newRow("absolute name") << "absolute" << true;
    QTest::newRow("name relative to the storage") << "relative" << true;
    QTest::newRow("name leading outside the storage") << "outside" << false;
    QTest::newRow("alarm without recording") << "none" << false;
}

// Without a usable recording the player is still called exactly once, with an empty path, and the
// view keeps the alarm. The expected path is canonical, so links in the temporary folder's path do
// not matter.
void tst_AlarmVideoRecordingViewDlg::playerGetsTheResolvedAbsolutePath()
{
    QFETCH(QString, guid);
    QFETCH(bool, plays);
    AlarmVideoRecordingViewDlg view;
    view.showAlarmRecording(alarm(guid));
    const QString path = plays ? QFileInfo(m_recording).canonicalFilePath() : QString();
    QCOMPARE(view.recordingPath(), path);
    QCOMPARE(callLog(QStringLiteral("LocalVideoPlay")),
             QStringList{QStringLiteral("LocalVideoPlay %1 window 0").arg(path)});
    QCOMPARE(view.currentAlarm().alarmGuid, guid);
}

// Answer 1 is Ok, 2 is Cancel and 0 is the box closed without a button. In the "handled already"
// rows the queued answer stays unused, as no question may come.
void tst_AlarmVideoRecordingViewDlg::closingOffersToHandleAnUnhandledAlarm_data()
{
    QTest::addColumn<QString>("handler");
    QTest::addColumn<bool>("byCloseEvent"); // else the information bar's close button
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("handled");
    QTest::newRow("unhandled, Ok") << QString() << false << 1 << 1 << 1;
    QTest::newRow("unhandled, Cancel") << QString() << false << 2 << 1 << 0;
    QTest::newRow("unhandled, box closed") << QString() << false << 0 << 1 << 0;
    QTest::newRow("unhandled, window closed, Ok") << QString() << true << 1 << 1 << 1;
    QTest::newRow("handled already") << "admin" << false << 1 << 0 << 0;
    QTest::newRow("handled already, window closed") << "admin" << true << 1 << 0 << 0;
}

void tst_AlarmVideoRecordingViewDlg::closingOffersToHandleAnUnhandledAlarm()
{
    QFETCH(QString, handler);
    QFETCH(bool, byCloseEvent);
    QFETCH(int, answer);
    QFETCH(int, questions);
    QFETCH(int, handled);
    UI_PARTS::ModalResponder responder;
    // Queued before the view is closed, because the question is asked during the close itself.
    responder.pushAnswer(answer);
    QStringList handle; // the guids handed on for handling
    QMetaObject::Connection watch =
        connect(AlarmConfigSignals::instance(), &AlarmConfigSignals::signalHandleAlarm,
                [&handle](AlarmHint &hint) { handle << hint.alarmGuid; });

    AlarmVideoRecordingViewDlg view;
    view.showAlarmRecording(alarm(QStringLiteral("absolute"), handler));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy rejected(&view, &QDialog::rejected);
    if (byCloseEvent) {
        view.close();
    } else {
        auto *info = view.findChild<AlarmVideoInfoLabel *>();
        // A press alone is enough: the close button is a QLabel that reacts without a release.
        QTest::mousePress(info->findChild<QLabel *>(QStringLiteral("closeBt")), Qt::LeftButton);
    }

    QCOMPARE(responder.count(UI_PARTS::ModalRequest::MessageBox), questions);
    // Without a question there is no last request to look at.
    if (questions) {
        QCOMPARE(responder.last().title, QStringLiteral("Prompt"));
        QCOMPARE(responder.last().text, QStringLiteral("Do you want to handle alarm?"));
    }
    disconnect(watch);
    QCOMPARE(handle.size(), handled);
    if (handled)
        QCOMPARE(handle.first(), QStringLiteral("absolute"));
    // Whatever the answer and the way of closing, the view is rejected once and ends hidden.
    QCOMPARE(rejected.count(), 1);
    QVERIFY(!view.isVisible());
    // The information bar is a tool window of its own, so its hiding is checked apart from the
    // view's.
    QVERIFY(!view.findChild<AlarmVideoInfoLabel *>()->isVisible());
}

void tst_AlarmVideoRecordingViewDlg::replayAfterTheEndPlaysFromTheStart()
{
    AlarmVideoRecordingViewDlg view;
    // Arguments 1 and 2 of each report are read below as position and total.
    QSignalSpy progress(panel(view), &AlarmVideoPanel::signalVideoPlaybackProgress);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.showAlarmRecording(alarm(QStringLiteral("relative")));
    AlarmVideoPlaybackBt *replay = replayButton(view);
    QVERIFY(!replay->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(replay->isVisible(), 20000);
    // Shown in the middle of the view.
    const QPoint origin = view.mapToGlobal(QPoint(0, 0));
    // The button is 64 pixels square in the normal view. For a view of 960 x 540 its offset is
    // (448, 238).
    QCOMPARE(replay->pos(), origin + QPoint((view.width() - 64) / 2, (view.height() - 64) / 2));

    QTRY_VERIFY(!progress.isEmpty());
    ulong total = 0;
    // Takes the largest total of all reports, so one with a smaller value does not lower the end
    // mark.
    for (const QList<QVariant> &report : qAsConst(progress))
        total = std::max(total, report.at(2).value<ulong>());
    QVERIFY(total > 1);
    // Drops the first playback's reports, whose early positions would otherwise satisfy the check
    // for a restart.
    progress.clear();
    QTest::mousePress(replay, Qt::LeftButton);
    QVERIFY(!replay->isVisible());
    // One call came from showAlarmRecording(), the second from the press on the button.
    QCOMPARE(callLog(QStringLiteral("LocalVideoPlay")).size(), 2);
    QCOMPARE(callLog(QStringLiteral("LocalVideoPlay")).at(1),
             QStringLiteral("LocalVideoPlay %1 window 0")
                 .arg(QFileInfo(m_recording).canonicalFilePath()));
    // Only the new playback reports a position before the end.
    const auto restarted = [&progress, total] {
        return std::any_of(progress.cbegin(), progress.cend(), [total](const QList<QVariant> &p) {
            return p.at(1).value<ulong>() < total;
        });
    };
    QTRY_VERIFY(restarted());
    QTRY_VERIFY_WITH_TIMEOUT(replay->isVisible(), 20000);
}

// Display mode 2 and the 128-pixel button belong to full screen, mode 1 and 64 pixels to the
// normal view. Both ways back are tried: Escape first, then a second double click.
void tst_AlarmVideoRecordingViewDlg::doubleClickTogglesFullScreen()
{
    AlarmVideoRecordingViewDlg view;
    view.showAlarmRecording(alarm(QStringLiteral("absolute")));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *info = view.findChild<AlarmVideoInfoLabel *>();
    QTest::mouseDClick(panel(view), Qt::LeftButton);
    QVERIFY(view.isFullScreen());
    QCOMPARE(info->displayMode(), 2);
    QCOMPARE(replayButton(view)->size(), QSize(128, 128));

    QTest::keyClick(&view, Qt::Key_Escape);
    QVERIFY(!view.isFullScreen());
    QCOMPARE(info->displayMode(), 1);
    QCOMPARE(replayButton(view)->size(), QSize(64, 64));
    // Escape in the normal view is ignored: the view stays.
    QTest::keyClick(&view, Qt::Key_Escape);
    // A plain QDialog would be rejected by Escape, so the view has to take the key itself.
    QVERIFY(view.isVisible());

    QTest::mouseDClick(panel(view), Qt::LeftButton);
    QVERIFY(view.isFullScreen());
    QTest::mouseDClick(panel(view), Qt::LeftButton);
    QVERIFY(!view.isFullScreen());
    QCOMPARE(info->displayMode(), 1);
}

void tst_AlarmVideoRecordingViewDlg::opensInTheMiddleOfTheScreenWithItsOverlays()
{
    const QSize screen = QGuiApplication::screens().first()->geometry().size();
    AlarmVideoRecordingViewDlg view;
    const int w4 = screen.width() / 4;
    const int h4 = screen.height() / 4;
    // Twice the rounded-down quarter, not half the screen: a width of 1366 gives 341 and 682, not
    // 683. Checked before show(), as a window manager may then move or resize the view.
    QCOMPARE(view.geometry(), QRect(w4, h4, 2 * w4, 2 * h4));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *info = view.findChild<AlarmVideoInfoLabel *>();
    view.layoutOverlays();
    const QPoint origin = view.mapToGlobal(QPoint(0, 0));
    // In screen coordinates, inset one pixel at the left, top and right: a view 960 wide has a bar
    // of 958 x 68.
    QCOMPARE(info->geometry(), QRect(origin + QPoint(1, 1), QSize(view.width() - 2, 68)));
    QVERIFY(info->windowFlags().testFlag(Qt::Tool));
}

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included here.
QTEST_MAIN(tst_AlarmVideoRecordingViewDlg)
#include "tst_alarmvideorecordingviewdlg.moc"
