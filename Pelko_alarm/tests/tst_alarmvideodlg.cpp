/*
 * Tests the alarm video window against a simulated player and alarm server: how alarms are linked
 * to recording files, how pending alarms are capped and sent for handling, and what the window
 * does without a server or after the module's release. Some cases build the window alone, others
 * let the manager create it, where its list of open windows matters. The overlay buttons are
 * driven by emitting their signals, and results are read from the window, the hub, the relation
 * store and the player's call log. The cases share the module's singletons, so init() starts each
 * one disconnected with an empty log and cleanup() clears the manager's windows.
 */
#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmmoduleconfig.h>
#include <Pelko_alarm/alarmserversetup.h>
#include <Pelko_alarm/alarmvideodlg.h>
#include <Pelko_alarm/alarmvideodlgmanager.h>
#include <Pelko_alarm/alarmvideooverlays.h>
#include <Pelko_alarm/alarmvideopanel.h>
#include <Pelko_alarm/alarmvideorelation.h>

#include <Pelko_contactBridge/contactsignals.h>

#include "alarmstore.h"
#include "fakealarmsound.h"
#include "storagefolder.h"

#include <playercalllog.h>
#include <streamview/streamview_sim.h>
#include <uiparts/modalresponder.h>

#include <QElapsedTimer>
#include <QtTest>

using namespace PELKO_ALARM_MODULE;

namespace {

// Compared in full with the text of the last modal request, so a change of the window's wording
// has to be made here too.
const QString Disconnected = QStringLiteral("Alarm server disconnect, can't handle alarm!");

// What the window asked the latest alarm page to handle.
struct HandleRequests
{
    // One inner list for each request, which tells a single request for h1 and h2 from two
    // requests for one alarm each.
    QList<QStringList> guids;
    // Grows together with `guids`, so the same index belongs to the same request.
    QStringList describes;

    // The lambda holds `this` and the connection has no context object, so the destructor has to
    // cut it; otherwise a later emission would call into a dead object. For the same reason an
    // instance must stay where it was built.
    HandleRequests()
    {
        connection = QObject::connect(AlarmConfigSignals::instance(),
                                      &AlarmConfigSignals::signalHandelAlarms,
                                      [this](AlarmHintList &alarms, QString &describe) {
                                          // The guids are copied during the emission, as the
                                          // arguments are references to a list that belongs to the
                                          // sender.
                                          QStringList list;
                                          for (const AlarmHint &alarm : alarms)
                                              list << alarm.alarmGuid;
                                          guids << list;
                                          describes << describe;
                                      });
    }
    ~HandleRequests() { QObject::disconnect(connection); }
    QMetaObject::Connection connection;
};

} // namespace

// KX5 is the usual device and KX6 the one a window is handed over to; initTestCase() stores both.
// Qt Test runs the slots in the order declared, and the last case, which releases the module,
// creates it again for whatever runs after it.
class tst_AlarmVideoDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void alarmsWithinTheDelayShareOneRecording();
    void anEarlierStartNeverQualifiesALaterRecording();
    void handleNeedsTheServerAndPendingAlarms();
    void faultAlarmSendsThePendingAlarmsAndCloses();
    void faultAlarmWithoutTheServerKeepsWindowAndAlarms();
    void mapButtonShowsTheAreaWithoutItsVideo();
    void doubleClickTogglesFullScreenAndEscapeLeavesIt();
    void alarmWithoutDeviceIsIgnored();
    void informationBarShowsTheLastOfABurst();
    void keepsTheLatestTenThousandPendingAlarms();
    void aWindowLeftAfterTheModulesReleaseBringsNothingBack();

private:
    // The alarms differ in guid and device alone. An empty device gives the alarm that the window
    // has to ignore, and the fixed area-7 is what the map case expects to get back.
    static AlarmHint alarm(const QString &guid, const QString &device = QStringLiteral("KX5"))
    {
        AlarmHint hint;
        hint.alarmGuid = guid;
        hint.deviceId = device;
        hint.deviceName = QStringLiteral("Gate camera");
        hint.areaGuid = QStringLiteral("area-7");
        return hint;
    }
    static AlarmVideoPanel *panel(AlarmVideoDlg &dialog)
    {
        return dialog.findChild<AlarmVideoPanel *>(QStringLiteral("videoPanel"));
    }
    // Found by type, without an object name. The cases emit this widget's signals instead of
    // clicking, so they test the window's reaction and do not depend on where a button lies or
    // whether it is shown.
    static AlarmVideoOperButtonsWt *buttons(AlarmVideoDlg &dialog)
    {
        return dialog.findChild<AlarmVideoOperButtonsWt *>();
    }
    // Empty as long as the alarm is not linked to a recording, which is how the cases tell an open
    // recording from one that was cut.
    static QString fileOf(const QString &guid)
    {
        return AlarmVideoRelation::instance()->getRelationByAlarmGuid(guid).videoFileName;
    }
    // The alarm server's connection as a connect result leaves it.
    static bool setServerConnected(bool connected)
    {
        // With the state already right there is nothing to change, and the wait for a connect
        // result is spared.
        if (AlarmServerSetup::isServerConnected() == connected)
            return true;
        // `connected` is captured by value, since the rule stays installed after this function
        // returns. The disconnected state is reached through a connect that fails, not through
        // disconnectServer().
        ServerSetupSim::setConnectRule(
            [connected](const std::string &, int) { return connected ? CONN_OK : CONN_FAILED; });
        QSignalSpy result(AlarmConfigSignals::instance(),
                          &AlarmConfigSignals::signalAlarmServerConnectResult);
        AlarmServerSetup::instance()->connectServer();
        // The signal is awaited before the state is read, and both have to agree; a result that
        // leaves the other state returns false.
        return result.wait(10000) && AlarmServerSetup::isServerConnected() == connected;
    }
    // A window of the manager's for these alarms, the latest large.
    static AlarmVideoDlg *managedWindow(const QStringList &guids)
    {
        // Feeds the manager's slot directly. The alarms all carry KX5, so they share the one
        // window looked up below, and the result is null if the manager has none for that device.
        for (const QString &guid : guids)
            AlarmVideoDlgManager::instance()->slotNewAlarmComing(alarm(guid));
        return AlarmVideoDlgManager::instance()->dialogs().value(QStringLiteral("KX5"));
    }

    // Its storage folder is the player's store path, so the recordings' names begin with it.
    StorageFolder m_folder;
    AlarmStore m_store;
};

// The player is reset before it gets its tick interval and store path, so that the reset cannot
// undo them. The stores, the fake sound and the player are all set up before the module is
// created.
void tst_AlarmVideoDlg::initTestCase()
{
    QVERIFY(m_folder.open());
    QVERIFY(m_store.open());
    QVERIFY(m_store.wipe());
    QVERIFY(
        !m_store.addDevice(QStringLiteral("KX5"), QStringLiteral("Gate camera"), 3, 1).isEmpty());
    QVERIFY(
        !m_store.addDevice(QStringLiteral("KX6"), QStringLiteral("Yard camera"), 3, 1).isEmpty());
    QVERIFY(!m_store.addAlarmServer(QStringLiteral("alarm"), QStringLiteral("10.0.0.5"), 9000)
                 .isEmpty());
    FakeAlarmSound::install();
    PlayerSim_Reset();
    PlayerSim_SetTickInterval(5);
    Player_SetStorePath(QFile::encodeName(m_folder.storage).constData());
    AlarmModuleConfig::instance();
    // Stops the run here if the module does not see the server entry, on which the cases that
    // connect depend.
    QVERIFY(AlarmServerSetup::instance()->isHaveServer());
}

// The module is released while the store is still open.
void tst_AlarmVideoDlg::cleanupTestCase()
{
    AlarmModuleConfig::release();
    m_store.close();
}

// With an empty log, the player calls a case finds are its own. A case that needs the server
// connects it itself.
void tst_AlarmVideoDlg::init()
{
    PlayerSim_ClearCallLog();
    QVERIFY(setServerConnected(false));
}

void tst_AlarmVideoDlg::cleanup()
{
    AlarmVideoDlgManager::instance()->clearAll();
    // No event loop runs between the cases, so the deferred deletes are sent by hand; the closed
    // windows are then gone before the next case starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Follows recordings from start to link. Alarms that come before the delay is over join the
// running recording; the first one after it cuts the recording, links the collected alarms to its
// file and opens the next. So a1 and a2 get the first file and a3 the second.
void tst_AlarmVideoDlg::alarmsWithinTheDelayShareOneRecording()
{
    AlarmVideoDlg dialog;
    // Long enough for a2, shown right after the connect, to come within the delay, and short
    // enough to wait out.
    dialog.setQualifyDelayMs(500);
    QSignalSpy connected(panel(dialog), &AlarmVideoPanel::signalChannelConnectOK);
    dialog.showAlarm(alarm(QStringLiteral("a1")));
    // From the player's thread, maybe before a wait could begin.
    QTRY_VERIFY_WITH_TIMEOUT(!connected.isEmpty(), 10000);
    // Read once the channel is connected. Waiting below until the clock has passed this second
    // gives the second file another name: connected in second 100, the cut comes in second 101 or
    // later.
    const qint64 connectedAt = QDateTime::currentSecsSinceEpoch();
    const QString first = panel(dialog)->recordFileName();
    QVERIFY(first.startsWith(m_folder.storage));

    dialog.showAlarm(alarm(QStringLiteral("a2")));
    QVERIFY(!dialog.isRecordingQualified());
    QCOMPARE(QStringList(dialog.recordedAlarmGuids()), (QStringList{"a1", "a2"}));
    // While the recording is open its alarms are merely collected; the link is written when it is
    // cut or the window closes.
    QVERIFY(fileOf(QStringLiteral("a1")).isEmpty());

    // After the delay the next alarm cuts the recording. The player names its
    // files by the second: the cut comes in a later one.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isRecordingQualified(), 10000);
    QTRY_VERIFY(QDateTime::currentSecsSinceEpoch() > connectedAt);
    dialog.showAlarm(alarm(QStringLiteral("a3")));
    QCOMPARE(fileOf(QStringLiteral("a1")), first);
    QCOMPARE(fileOf(QStringLiteral("a2")), first);
    QVERIFY(fileOf(QStringLiteral("a3")).isEmpty());
    // The cut starts the collection anew with a3, and the new recording has its own delay to wait
    // out.
    QCOMPARE(QStringList(dialog.recordedAlarmGuids()), QStringList{"a3"});
    QVERIFY(!dialog.isRecordingQualified());
    // The log was empty when the case began, so this compares every channel control call so far,
    // in order; one more for a2 would fail here.
    QCOMPARE(
        callLog(QStringLiteral("ChannelCtrl")),
        (QStringList{QStringLiteral("ChannelCtrl 0 0 0"), QStringLiteral("ChannelCtrl 0 1 0")}));
    const QString second = panel(dialog)->recordFileName();
    QVERIFY(!second.isEmpty());
    QVERIFY(second != first);

    // Closing links the open recording's alarms with the player's name.
    dialog.show();
    // No later alarm will cut the last recording, so closing is what has to link a3.
    dialog.slotCloseBtClicked();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(fileOf(QStringLiteral("a3")), second);
    QCOMPARE(fileOf(QStringLiteral("a1")), first);
}

// A hand-over has to restart the delay. KX6's alarm comes about 800 / 2 = 400 ms into KX5's delay;
// a timer left over from KX5 would qualify the new recording some 400 ms after the hand-over, and
// the last check asks for at least 800 ms.
void tst_AlarmVideoDlg::anEarlierStartNeverQualifiesALaterRecording()
{
    constexpr int Delay = 800;
    AlarmVideoDlg dialog;
    dialog.setQualifyDelayMs(Delay);
    QSignalSpy connected(panel(dialog), &AlarmVideoPanel::signalChannelConnectOK);
    dialog.showAlarm(alarm(QStringLiteral("x1")));
    // From the player's thread, maybe before a wait could begin.
    QTRY_VERIFY_WITH_TIMEOUT(!connected.isEmpty(), 10000);
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    QTRY_VERIFY(sinceFirst.elapsed() >= Delay / 2);
    QVERIFY(!dialog.isRecordingQualified());

    // Handed over to another device: a new recording, a new delay.
    const QString first = panel(dialog)->recordFileName();
    QElapsedTimer sinceSecond;
    // Started before the hand-over, so that the measured time cannot come out shorter than the
    // delay it covers.
    sinceSecond.start();
    dialog.showAlarm(alarm(QStringLiteral("y1"), QStringLiteral("KX6")));
    QCOMPARE(fileOf(QStringLiteral("x1")), first);
    // The hand-over closes the recording of x1 but keeps x1 pending, since nobody has handled it
    // yet.
    QCOMPARE(QStringList(dialog.pendingAlarms().keys()), (QStringList{"x1", "y1"}));
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isRecordingQualified(), 10000);
    QVERIFY(sinceSecond.elapsed() >= Delay);
}

// Takes the handle button through three states: without the server it prompts and sends nothing,
// connected it sends one request with both alarms, and with nothing pending it prompts again.
void tst_AlarmVideoDlg::handleNeedsTheServerAndPendingAlarms()
{
    HandleRequests sent;
    UI_PARTS::ModalResponder responder;
    AlarmVideoDlg dialog;
    dialog.showAlarm(alarm(QStringLiteral("h1")));
    dialog.showAlarm(alarm(QStringLiteral("h2")));
    emit buttons(dialog)->signalHandleAlarmBtClicked();
    QCOMPARE(responder.count(), 1);
    QCOMPARE(responder.last().title, QStringLiteral("Prompt"));
    QCOMPARE(responder.last().text, Disconnected);
    QVERIFY(sent.guids.isEmpty());

    QVERIFY(setServerConnected(true));
    emit buttons(dialog)->signalHandleAlarmBtClicked();
    QCOMPARE(responder.count(), 1);
    QCOMPARE(sent.guids, QList<QStringList>{(QStringList{"h1", "h2"})});
    // The plain handle button sends an empty description, unlike the fault button with its "Fault
    // Alarm".
    QCOMPARE(sent.describes, QStringList{QString()});

    // Sending a request leaves the alarms pending; the completion notice is what takes them off. A
    // notice for a guid the window does not hold changes nothing.
    dialog.slotAlarmHandleCompleted(alarm(QStringLiteral("h1")));
    dialog.slotAlarmHandleCompleted(alarm(QStringLiteral("other")));
    QCOMPARE(QStringList(dialog.pendingAlarms().keys()), QStringList{"h2"});
    dialog.slotAlarmHandleCompleted(alarm(QStringLiteral("h2")));
    emit buttons(dialog)->signalHandleAlarmBtClicked();
    QCOMPARE(responder.count(), 2);
    QCOMPARE(responder.last().text, QStringLiteral("All Alarm has handled!"));
    // Still the one request from before: with nothing pending, the button sent no empty list.
    QCOMPARE(sent.guids.size(), 1);
}

// The fault button closes the window as well as sending its alarms, so this case needs a window of
// the manager's to see it leave the list of open and sounding devices.
void tst_AlarmVideoDlg::faultAlarmSendsThePendingAlarmsAndCloses()
{
    QVERIFY(setServerConnected(true));
    HandleRequests sent;
    UI_PARTS::ModalResponder responder;
    AlarmVideoDlg *dialog = managedWindow({"f1", "f2"});
    QVERIFY(dialog && dialog->isVisible());
    // Visibility is noted during the emission, because afterwards the window is hidden whichever
    // came first.
    QStringList order;
    connect(AlarmConfigSignals::instance(), &AlarmConfigSignals::signalHandelAlarms, dialog,
            [&] { order << (dialog->isVisible() ? "sent while shown" : "sent after closing"); });

    emit buttons(*dialog)->signalFaultAlarmBtClicked();
    QCOMPARE(responder.count(), 0);
    QCOMPARE(sent.guids, QList<QStringList>{(QStringList{"f1", "f2"})});
    QCOMPARE(sent.describes, QStringList{"Fault Alarm"});
    QCOMPARE(order, QStringList{"sent after closing"});
    // The window can still be asked here, as its deletion is deferred until the events are sent
    // below.
    QVERIFY(dialog->pendingAlarms().isEmpty());
    QVERIFY(AlarmVideoDlgManager::instance()->dialogs().isEmpty());
    QVERIFY(AlarmVideoDlgManager::instance()->soundingDevices().isEmpty());
    // Turns null when the window is really destroyed, which tells deletion from mere hiding.
    QPointer<AlarmVideoDlg> gone(dialog);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(gone.isNull());
}

// The counterpart of the case above: with no server to take the alarms, closing would lose them,
// so the window, its pending list and its place in the manager all have to stay.
void tst_AlarmVideoDlg::faultAlarmWithoutTheServerKeepsWindowAndAlarms()
{
    HandleRequests sent;
    UI_PARTS::ModalResponder responder;
    AlarmVideoDlg *dialog = managedWindow({"k1", "k2"});
    emit buttons(*dialog)->signalFaultAlarmBtClicked();
    QCOMPARE(responder.count(), 1);
    QCOMPARE(responder.last().text, Disconnected);
    QVERIFY(sent.guids.isEmpty());
    QVERIFY(dialog->isVisible());
    QCOMPARE(QStringList(dialog->pendingAlarms().keys()), (QStringList{"k1", "k2"}));
    QCOMPARE(AlarmVideoDlgManager::instance()->dialogs().value(QStringLiteral("KX5")), dialog);
}

void tst_AlarmVideoDlg::mapButtonShowsTheAreaWithoutItsVideo()
{
    QSignalSpy map(PELKO_CONTACTBRIDGE::ContactSignals::instance(),
                   &PELKO_CONTACTBRIDGE::ContactSignals::signalAlarmMapVideoPage);
    AlarmVideoDlg dialog;
    dialog.showAlarm(alarm(QStringLiteral("m1")));
    emit buttons(dialog)->signalJumpMapBtClicked();
    QCOMPARE(map.count(), 1);
    // All three arguments are compared at once: the alarm's own area, an empty string and false.
    QCOMPARE(map.at(0), (QVariantList{QStringLiteral("area-7"), QString(), false}));
}

// Both overlays have to follow the window: display mode 2 in full screen and 1 in the normal
// state. Full screen is left once by a second double click and once by Escape.
void tst_AlarmVideoDlg::doubleClickTogglesFullScreenAndEscapeLeavesIt()
{
    AlarmVideoDlg *dialog = managedWindow({"d1"});
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto *info = dialog->findChild<AlarmVideoInfoLabel *>();
    // Taken once the window is exposed, as the window system may still place it before that.
    const QRect normal = dialog->geometry();

    QTest::mouseDClick(panel(*dialog), Qt::LeftButton);
    QVERIFY(dialog->isFullScreen());
    QCOMPARE(info->displayMode(), 2);
    QCOMPARE(buttons(*dialog)->displayMode(), 2);
    QTest::mouseDClick(panel(*dialog), Qt::LeftButton);
    QVERIFY(!dialog->isFullScreen());
    QCOMPARE(info->displayMode(), 1);

    QTest::mouseDClick(panel(*dialog), Qt::LeftButton);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(!dialog->isFullScreen());
    QCOMPARE(buttons(*dialog)->displayMode(), 1);
    // Polled, because the old geometry may come back some time after the full screen state has
    // ended.
    QTRY_COMPARE(dialog->geometry(), normal);
    // Escape in a normal window closes nothing.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(dialog->isVisible());
    QCOMPARE(AlarmVideoDlgManager::instance()->dialogs().size(), 1);
}

// The alarm has to leave no trace: nothing pending, no current alarm and no call to the player.
void tst_AlarmVideoDlg::alarmWithoutDeviceIsIgnored()
{
    AlarmVideoDlg dialog;
    dialog.showAlarm(alarm(QStringLiteral("n1"), QString()));
    QVERIFY(dialog.pendingAlarms().isEmpty());
    QVERIFY(dialog.currentAlarm().alarmGuid.isEmpty());
    QVERIFY(callLog(QStringLiteral("ChannelCtrl")).isEmpty());
}

void tst_AlarmVideoDlg::informationBarShowsTheLastOfABurst()
{
    AlarmVideoDlg dialog;
    auto *info = dialog.findChild<AlarmVideoInfoLabel *>();
    AlarmHint last = alarm(QStringLiteral("b3"));
    last.alarmDescribe = QStringLiteral("the third");
    dialog.showAlarm(alarm(QStringLiteral("b1")));
    dialog.showAlarm(alarm(QStringLiteral("b2")));
    dialog.showAlarm(last);
    // Polled, since the bar may be drawn after showAlarm() has returned, whereas the pending list
    // has to hold all three alarms by then.
    QTRY_COMPARE(info->text(), AlarmVideoInfoLabel::alarmInfoText(last));
    QCOMPARE(dialog.pendingAlarms().size(), 3);

    // A later alarm, after the bar was drawn, shows too.
    AlarmHint next = alarm(QStringLiteral("b4"));
    // Catches a bar whose refresh works for the first burst and is not started again afterwards.
    next.alarmDescribe = QStringLiteral("the fourth");
    dialog.showAlarm(next);
    QTRY_COMPARE(info->text(), AlarmVideoInfoLabel::alarmInfoText(next));
}

// A storm of one device: the window keeps the newest alarms only.
void tst_AlarmVideoDlg::keepsTheLatestTenThousandPendingAlarms()
{
    constexpr int Cap = AlarmVideoDlg::MaxPendingAlarms;
    // Pins the limit itself, so that changing the constant fails here instead of quietly moving
    // the numbers below.
    QCOMPARE(Cap, 10000);
    AlarmVideoDlg dialog;
    // Shows p0 to p10004, which is 10,005 alarms for 10,000 places: the five oldest, p0 to p4,
    // have to go, and p5 becomes the oldest one left.
    for (int i = 0; i < Cap + 5; ++i)
        dialog.showAlarm(alarm(QStringLiteral("p%1").arg(i)));
    // A copy sorted by guid and not by arrival, so the order of arrival is judged by which guids
    // are missing. It has to be fetched again after each change.
    QMap<QString, AlarmHint> pending = dialog.pendingAlarms();
    QCOMPARE(pending.size(), Cap);
    for (int i = 0; i < 5; ++i)
        QVERIFY(!pending.contains(QStringLiteral("p%1").arg(i)));
    QVERIFY(pending.contains(QStringLiteral("p5")));
    QVERIFY(pending.contains(QStringLiteral("p%1").arg(Cap + 4)));

    // An alarm again is its latest arrival; a handled one makes room.
    dialog.showAlarm(alarm(QStringLiteral("p5")));
    // With p5 shown again, p6 is the oldest. Handling p7 leaves 9,999 alarms, q1 fills the list to
    // 10,000 and q2 pushes p6 out. Had p5 kept its old place, it would have gone instead of p6.
    dialog.slotAlarmHandleCompleted(alarm(QStringLiteral("p7")));
    dialog.showAlarm(alarm(QStringLiteral("q1")));
    dialog.showAlarm(alarm(QStringLiteral("q2")));
    pending = dialog.pendingAlarms();
    QCOMPARE(pending.size(), Cap);
    QVERIFY(pending.contains(QStringLiteral("p5")));
    QVERIFY(!pending.contains(QStringLiteral("p6")));
    QVERIFY(!pending.contains(QStringLiteral("p7")));
    QVERIFY(pending.contains(QStringLiteral("p8")));
    QVERIFY(pending.contains(QStringLiteral("q2")));
}

// After the module's release an alarm window acts as without a connected
// server, and nothing it does brings the port, the library's interface, the
// manager or the hub back.
void tst_AlarmVideoDlg::aWindowLeftAfterTheModulesReleaseBringsNothingBack()
{
    // Connected first, so that the check after the release shows the release itself ending the
    // connection.
    QVERIFY(setServerConnected(true));
    // Would turn null if the window were deleted meanwhile; the case needs it to outlive the
    // manager that made it.
    QPointer<AlarmVideoDlg> dialog = managedWindow({"r1"});
    QVERIFY(dialog);
    auto *info = dialog->findChild<AlarmVideoInfoLabel *>();
    QTRY_VERIFY(!info->text().isEmpty());
    AlarmModuleConfig::release();
    // Cleared after the release, so that the check at the end counts just the calls the leftover
    // window causes.
    ServerSetupSim::clearCalls();
    QVERIFY(!AlarmServerSetup::isServerConnected());

    UI_PARTS::ModalResponder responder;
    AlarmHint later = alarm(QStringLiteral("r2"));
    later.alarmDescribe = QStringLiteral("after the release");
    dialog->showAlarm(later);
    QTRY_VERIFY(info->text().contains(QStringLiteral("after the release")));
    emit buttons(*dialog)->signalHandleAlarmBtClicked();
    emit buttons(*dialog)->signalFaultAlarmBtClicked();
    // One prompt for each of the two buttons; neither finds a connected server, so the fault
    // button leaves the window open too.
    QCOMPARE(responder.count(), 2);
    QCOMPARE(responder.last().text, Disconnected);
    QVERIFY(dialog->isVisible());
    emit buttons(*dialog)->signalCloseAlarmSoundingBtClicked(true);
    dialog->slotCloseBtClicked();
    QVERIFY(!dialog->isVisible());
    // Runs what the closing left queued, since a queued call could also bring an instance back.
    QCoreApplication::processEvents();

    // Asked through existing() because instance() would create the very object whose absence is
    // checked.
    QVERIFY(!AlarmInteractionPort::existing());
    QVERIFY(!AlarmServerSetup::existing());
    QVERIFY(!AlarmVideoDlgManager::existing());
    QVERIFY(ServerSetupSim::calls().empty());
    // The manager that owned the window's entry is gone, so cleanup() would not reach it; the case
    // deletes it itself before the module starts again.
    delete dialog;

    // The module for the cases after this one.
    AlarmModuleConfig::instance();
}

QTEST_MAIN(tst_AlarmVideoDlg)
#include "tst_alarmvideodlg.moc"
