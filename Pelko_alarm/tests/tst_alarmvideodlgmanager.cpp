/*
 * Feeds invented alarms to the alarm video window manager and checks which device gets which
 * window, what sounds and which widgets remain on screen. Alarms go in through slotNewAlarmComing
 * or through the hub signal of AlarmConfigSignals, and the outcome is read back from dialogs(),
 * soundingDevices() and the last FakeAlarmSound. The store, the module configuration and the hub
 * live for the whole run, whereas init releases the manager before each case. cleanup then closes
 * the windows and delivers their deferred deletes, so that no window reaches the next case.
 */
#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarmmoduleconfig.h>
#include <Pelko_alarm/alarmpopupdialog.h>
#include <Pelko_alarm/alarmvideodlg.h>
#include <Pelko_alarm/alarmvideodlgmanager.h>
#include <Pelko_alarm/alarmvideooverlays.h>
#include <Pelko_alarm/alarmvideopanel.h>

#include <Pelko_contactBridge/contactsignals.h>

#include "alarmstore.h"
#include "fakealarmsound.h"
#include "storagefolder.h"

#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace PELKO_ALARM_MODULE;

class tst_AlarmVideoDlgManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void windowsFollowTheAlarms_data();
    void windowsFollowTheAlarms();
    void sixthDeviceTakesOverTheOldestWindowWithItsPendingAlarms();
    void anAlarmWithoutDeviceLeavesNoWindowBehind();
    void windowsArePlacedByIndexOnTheFirstScreen();
    void soundPlaysWhileADeviceSounds();
    void anySoundButtonSilencesAllUntilTheNextAlarm();
    void newAlarmEndsFullScreenOnEveryWindow();
    void handledAlarmsLeaveEveryWindow();
    void alarmsArriveThroughTheHub();
    void closingTheLastWindowHandsMemoryBack();
    void popupStaysHiddenAndItsButtonsReachTheBridge();

private:
    // Asked for anew at each use, because init releases the manager between cases and a kept
    // pointer would outlive it.
    static AlarmVideoDlgManager *manager() { return AlarmVideoDlgManager::instance(); }
    // Without a guid the device name supplies one, so "A" gives "A-guid" and two such alarms of
    // one device share it. Pass a guid, such as "A-2", when a second alarm has to be distinct.
    static AlarmHint alarm(const QString &device, const QString &guid = QString())
    {
        AlarmHint hint;
        hint.alarmGuid = guid.isEmpty() ? device + QStringLiteral("-guid") : guid;
        hint.deviceId = device;
        hint.areaGuid = QStringLiteral("area-1");
        return hint;
    }
    // "A:0 B:1": every window by device, in device order.
    static QString layout()
    {
        QStringList parts;
        const auto dialogs = manager()->dialogs();
        for (auto it = dialogs.cbegin(); it != dialogs.cend(); ++it)
            parts << QStringLiteral("%1:%2").arg(it.key()).arg(it.value()->index());
        // With no window open this is an empty string, which is what the "closing all" row
        // expects.
        return parts.join(QLatin1Char(' '));
    }
    // A failing QVERIFY returns from this helper only, so the calling test records the failure but
    // runs on.
    static void closeWindowOf(const QString &device)
    {
        AlarmVideoDlg *dialog = manager()->dialogs().value(device);
        QVERIFY(dialog);
        dialog->slotCloseBtClicked();
    }
    // Searches by type alone and returns null if the window has no such bar.
    static AlarmVideoOperButtonsWt *buttons(AlarmVideoDlg *dialog)
    {
        return dialog->findChild<AlarmVideoOperButtonsWt *>();
    }

    // Members are destroyed in reverse order, so the store goes before the folder.
    StorageFolder m_folder;
    AlarmStore m_store;
};

void tst_AlarmVideoDlgManager::initTestCase()
{
    QVERIFY(m_folder.open());
    QVERIFY(m_store.open());
    QVERIFY(m_store.wipe());
    // The fake has to be in place before the manager is first created, since the cases read the
    // manager's sound through FakeAlarmSound::last().
    FakeAlarmSound::install();
    AlarmModuleConfig::instance();
    QVERIFY(AlarmVideoDlgManager::instance());
}

void tst_AlarmVideoDlgManager::cleanupTestCase()
{
    // Undoes the setup in reverse: the module configuration is released while the store is still
    // open.
    AlarmModuleConfig::release();
    m_store.close();
}

void tst_AlarmVideoDlgManager::init()
{
    // A manager of its own, with a fresh sound, for every case.
    AlarmVideoDlgManager::release();
    // No alarm has been sent yet, so file and loop count must already be set when the sound is
    // made ready, not at the first play.
    QCOMPARE(FakeAlarmSound::last()->file, QStringLiteral("Alarm.wav"));
    QCOMPARE(FakeAlarmSound::last()->loops, -1);
}

void tst_AlarmVideoDlgManager::cleanup()
{
    manager()->clearAll();
    // Closed windows are destroyed by a deferred delete, and no event loop runs here to deliver
    // it. Sending these events by hand, to all receivers, destroys the windows before the search
    // below, which would otherwise still find them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<AlarmVideoDlg *>(widget));
}

// The expected text is sorted by device, not by index. The newest alarm gets index 4, the large
// window, and older ones move down: A, B, C in turn give A:2 B:3 C:4.
void tst_AlarmVideoDlgManager::windowsFollowTheAlarms_data()
{
    QTest::addColumn<QString>("steps"); // a device alarms; "-X" closes X's window
    QTest::addColumn<QString>("expected");
    QTest::newRow("first alarm opens the large window") << "A"
                                                        << "A:4";
    QTest::newRow("five devices") << "A B C D E"
                                  << "A:0 B:1 C:2 D:3 E:4";
    // A holds index 0 when F arrives, so F gets its window at index 4 and B to E each move down by
    // one.
    QTest::newRow("a sixth takes over index 0") << "A B C D E F"
                                                << "B:0 C:1 D:2 E:3 F:4";
    QTest::newRow("a seventh takes over the next") << "A B C D E F G"
                                                   << "C:0 D:1 E:2 F:3 G:4";
    // B moves from 1 to 4 and C, D and E close the gap downwards; A, below the gap, keeps index 0.
    QTest::newRow("an open device's alarm raises its window") << "A B C D E B"
                                                              << "A:0 B:4 C:1 D:2 E:3";
    QTest::newRow("the latest device again changes nothing") << "A B B"
                                                             << "A:3 B:4";
    // C leaves index 2. The windows below it move up, A from 0 to 1 and B from 1 to 2, while D and
    // E stay, so the free index is always at the bottom.
    QTest::newRow("closing index 2 of five") << "A B C D E -C"
                                             << "A:1 B:2 D:3 E:4";
    QTest::newRow("closing the large window") << "A B C -C"
                                              << "A:3 B:4";
    QTest::newRow("closing the oldest") << "A B C -A"
                                        << "B:3 C:4";
    QTest::newRow("closing all") << "A B -A -B"
                                 << "";
    // After the close the layout is A:1 B:2 D:3 E:4. F finds index 0 free once the others move
    // down, so no window is taken over.
    QTest::newRow("a device after a close") << "A B C D E -C F"
                                            << "A:0 B:1 D:2 E:3 F:4";
    QTest::newRow("an alarm without device number opens no window") << "A ~"
                                                                    << "A:4";
    // All five indexes are in use here, yet A must keep its window and nothing may move.
    QTest::newRow("an alarm without device number takes no window over") << "A B C D E ~"
                                                                         << "A:0 B:1 C:2 D:3 E:4";
}

void tst_AlarmVideoDlgManager::windowsFollowTheAlarms()
{
    QFETCH(QString, steps);
    QFETCH(QString, expected);
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        // The sign is cut off to get the device, so "-C" closes C. A "~" stands for an empty
        // device number, which the space-separated list could not show.
        if (step.startsWith(QLatin1Char('-')))
            closeWindowOf(step.mid(1));
        else
            manager()->slotNewAlarmComing(alarm(step == QLatin1String("~") ? QString() : step));
    }
    // Compared before the deferred deletes run, so a closed window has to leave dialogs() at once
    // and not only when it is destroyed.
    QCOMPARE(layout(), expected);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto dialogs = manager()->dialogs();
    for (AlarmVideoDlg *dialog : dialogs)
        QVERIFY(dialog->isVisible());
    // Nobody has pressed a sound button, so the sounding devices must be exactly those with a
    // window. Both iterators come from the one local copy, as a range must not span two
    // containers.
    QCOMPARE(manager()->soundingDevices(), QSet<QString>(dialogs.keyBegin(), dialogs.keyEnd()));
}

void tst_AlarmVideoDlgManager::sixthDeviceTakesOverTheOldestWindowWithItsPendingAlarms()
{
    for (const QString &device : QStringList{"A", "B", "C", "D", "E"})
        manager()->slotNewAlarmComing(alarm(device));
    AlarmVideoDlg *oldest = manager()->dialogAtIndex(0);
    QCOMPARE(oldest->currentAlarm().deviceId, QStringLiteral("A"));

    manager()->slotNewAlarmComing(alarm(QStringLiteral("F")));
    QCOMPARE(manager()->dialogs().size(), 5);
    // The same pointer proves that A's window was handed to F, not closed and replaced by a new
    // one.
    QCOMPARE(manager()->dialogs().value(QStringLiteral("F")), oldest);
    QCOMPARE(oldest->index(), 4);
    QCOMPARE(oldest->currentAlarm().deviceId, QStringLiteral("F"));
    // F becomes the current alarm, but A's unhandled one stays pending in the window, so both
    // guids are listed.
    QCOMPARE(QStringList(oldest->pendingAlarms().keys()),
             (QStringList{QStringLiteral("A-guid"), QStringLiteral("F-guid")}));
    // A lost its window and with it its place among the sounding devices; the sound goes on for
    // the other five.
    QVERIFY(!manager()->soundingDevices().contains(QStringLiteral("A")));
    QVERIFY(FakeAlarmSound::last()->playing);
}

// Five windows, an alarm without a device number, every window closed, then
// two new devices: no window is left hidden, the sound ends with the last
// window shown, and the new devices get windows of their own.
void tst_AlarmVideoDlgManager::anAlarmWithoutDeviceLeavesNoWindowBehind()
{
    FakeAlarmSound *sound = FakeAlarmSound::last();
    for (const QString &device : QStringList{"A", "B", "C", "D", "E"})
        manager()->slotNewAlarmComing(alarm(device));
    manager()->slotNewAlarmComing(alarm(QString(), QStringLiteral("nobody-guid")));
    // A copy, because each close in the loop further down removes an entry from the manager's own
    // container.
    const auto open = manager()->dialogs();
    for (AlarmVideoDlg *dialog : open)
        QVERIFY(!dialog->pendingAlarms().contains(QStringLiteral("nobody-guid")));

    // Counts from 5 down to 0. The sound must still play before each close, the fifth included,
    // and each close must remove exactly one entry.
    int left = open.size();
    for (AlarmVideoDlg *dialog : open) {
        QVERIFY(sound->playing);
        dialog->slotCloseBtClicked();
        QCOMPARE(manager()->dialogs().size(), --left);
    }
    QVERIFY(!sound->playing);
    QVERIFY(manager()->soundingDevices().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<AlarmVideoDlg *>(widget));

    manager()->slotNewAlarmComing(alarm(QStringLiteral("F")));
    manager()->slotNewAlarmComing(alarm(QStringLiteral("G")));
    // The layout is the same as for two alarms on an empty screen, so the alarm without a device
    // has left no index occupied.
    QCOMPARE(layout(), QStringLiteral("F:3 G:4"));
    QVERIFY(manager()->dialogs().value(QStringLiteral("F")) !=
            manager()->dialogs().value(QStringLiteral("G")));
    // Counts the real top-level widgets, since a window the manager had lost track of would not
    // show up in layout().
    int windows = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<AlarmVideoDlg *>(widget)) {
            ++windows;
            QVERIFY(dialog->isVisible());
        }
    }
    QCOMPARE(windows, 2);
    QVERIFY(sound->playing);
}

void tst_AlarmVideoDlgManager::windowsArePlacedByIndexOnTheFirstScreen()
{
    for (const QString &device : QStringList{"A", "B", "C", "D", "E"})
        manager()->slotNewAlarmComing(alarm(device));
    const QSize screen = QGuiApplication::screens().first()->geometry().size();
    // Integer division: a 1920 x 1080 screen gives 480 x 270, so index 2 starts at x 960 and the
    // large window is 960 x 540 at (480, 270). A width that is not a multiple of 4 leaves up to
    // three pixels over at the right.
    const int w4 = screen.width() / 4;
    const int h4 = screen.height() / 4;
    for (int index = 0; index < 4; ++index) {
        AlarmVideoDlg *dialog = manager()->dialogAtIndex(index);
        QVERIFY(dialog);
        QCOMPARE(dialog->geometry(), QRect(index * w4, 0, w4, h4));
        QCOMPARE(buttons(dialog)->displayMode(), 0);
        QCOMPARE(dialog->findChild<AlarmVideoInfoLabel *>()->displayMode(), 0);
    }
    AlarmVideoDlg *large = manager()->dialogAtIndex(4);
    QCOMPARE(large->geometry(), QRect(w4, h4, 2 * w4, 2 * h4));
    QCOMPARE(buttons(large)->displayMode(), 1);
    QCOMPARE(large->findChild<AlarmVideoInfoLabel *>()->displayMode(), 1);
    // Index 4 is the highest, and asking beyond it must give null.
    QVERIFY(!manager()->dialogAtIndex(5));
}

void tst_AlarmVideoDlgManager::soundPlaysWhileADeviceSounds()
{
    FakeAlarmSound *sound = FakeAlarmSound::last();
    QVERIFY(!sound->playing);
    manager()->slotNewAlarmComing(alarm(QStringLiteral("A")));
    QCOMPARE(sound->plays, 1);
    QVERIFY(sound->playing);
    // Playing: never restarted from the beginning.
    manager()->slotNewAlarmComing(alarm(QStringLiteral("B")));
    manager()->slotNewAlarmComing(alarm(QStringLiteral("A"), QStringLiteral("A-2")));
    QCOMPARE(sound->plays, 1);

    // A has two alarms by now, yet closing its one window ends its part in the sound. B alone
    // keeps it playing.
    closeWindowOf(QStringLiteral("A"));
    QVERIFY(sound->playing);
    closeWindowOf(QStringLiteral("B"));
    QVERIFY(!sound->playing);
    QVERIFY(manager()->soundingDevices().isEmpty());
}

void tst_AlarmVideoDlgManager::anySoundButtonSilencesAllUntilTheNextAlarm()
{
    FakeAlarmSound *sound = FakeAlarmSound::last();
    for (const QString &device : QStringList{"A", "B", "C"})
        manager()->slotNewAlarmComing(alarm(device));
    AlarmVideoDlg *a = manager()->dialogs().value(QStringLiteral("A"));
    AlarmVideoDlg *b = manager()->dialogs().value(QStringLiteral("B"));
    QVERIFY(!buttons(a)->isSoundClosed());

    // Emitted from B's bar in place of a click; true means that the sound is to be closed. It has
    // to silence A and C as well.
    emit buttons(b)->signalCloseAlarmSoundingBtClicked(true);
    QVERIFY(!sound->playing);
    QVERIFY(manager()->soundingDevices().isEmpty());
    for (AlarmVideoDlg *dialog : manager()->dialogs())
        QVERIFY(buttons(dialog)->isSoundClosed());
    // "Not closed" from a button changes nothing.
    emit buttons(a)->signalCloseAlarmSoundingBtClicked(false);
    QVERIFY(!sound->playing);

    // The sound starts a second time, so plays goes from 1 to 2, but only A's button switches
    // back. B stays silenced, and the set of sounding devices is A alone.
    manager()->slotNewAlarmComing(alarm(QStringLiteral("A"), QStringLiteral("A-2")));
    QCOMPARE(sound->plays, 2);
    QVERIFY(sound->playing);
    QVERIFY(!buttons(a)->isSoundClosed());
    QVERIFY(buttons(b)->isSoundClosed());
    QCOMPARE(manager()->soundingDevices(), QSet<QString>{QStringLiteral("A")});
    // Closing a silenced window leaves the sounding one playing.
    closeWindowOf(QStringLiteral("B"));
    QVERIFY(sound->playing);
}

void tst_AlarmVideoDlgManager::newAlarmEndsFullScreenOnEveryWindow()
{
    manager()->slotNewAlarmComing(alarm(QStringLiteral("A")));
    manager()->slotNewAlarmComing(alarm(QStringLiteral("B")));
    // Taken before C alarms, so the checks below cover just the two windows that were full screen.
    const auto dialogs = manager()->dialogs();
    for (AlarmVideoDlg *dialog : dialogs) {
        QWidget *panel = dialog->findChild<AlarmVideoPanel *>(QStringLiteral("videoPanel"));
        QTest::mouseDClick(panel, Qt::LeftButton);
        QVERIFY(dialog->isFullScreen());
    }
    manager()->slotNewAlarmComing(alarm(QStringLiteral("C")));
    for (AlarmVideoDlg *dialog : dialogs) {
        QVERIFY(!dialog->isFullScreen());
        // B was the large window at index 4. C pushes it to 3 and A to 2, so both must come back
        // in the small mode, not in the one they had before.
        QCOMPARE(buttons(dialog)->displayMode(), 0);
    }
}

void tst_AlarmVideoDlgManager::handledAlarmsLeaveEveryWindow()
{
    manager()->slotNewAlarmComing(alarm(QStringLiteral("A"), QStringLiteral("a1")));
    manager()->slotNewAlarmComing(alarm(QStringLiteral("A"), QStringLiteral("a2")));
    manager()->slotNewAlarmComing(alarm(QStringLiteral("B"), QStringLiteral("b1")));
    // The notice is matched by guid: a1 goes, while a2 of the same device and b1 of another stay
    // pending. A's window stays open for a2.
    emit AlarmConfigSignals::instance()->signalAlarmHandleCompleteNotice(
        alarm(QStringLiteral("A"), QStringLiteral("a1")));
    QCOMPARE(QStringList(manager()->dialogs().value(QStringLiteral("A"))->pendingAlarms().keys()),
             QStringList{QStringLiteral("a2")});
    QCOMPARE(QStringList(manager()->dialogs().value(QStringLiteral("B"))->pendingAlarms().keys()),
             QStringList{QStringLiteral("b1")});
}

void tst_AlarmVideoDlgManager::alarmsArriveThroughTheHub()
{
    // Connected once, however often init runs.
    manager()->init();
    emit AlarmConfigSignals::instance()->signalAlarmFromServer(alarm(QStringLiteral("A")));
    QCOMPARE(layout(), QStringLiteral("A:4"));
    // A second connection would deliver the alarm twice; a single guid is what one delivery
    // leaves.
    QCOMPARE(QStringList(manager()->dialogs().value(QStringLiteral("A"))->recordedAlarmGuids()),
             QStringList{QStringLiteral("A-guid")});
}

// The hub's trim runs a second after the last window closed, by its button
// or all at once; not while one is left open.
void tst_AlarmVideoDlgManager::closingTheLastWindowHandsMemoryBack()
{
    // Found by its object name among the hub's children, so renaming the timer makes this null.
    auto *trim =
        AlarmConfigSignals::instance()->findChild<QTimer *>(QStringLiteral("memoryTrimTimer"));
    QVERIFY(trim);
    manager()->slotNewAlarmComing(alarm(QStringLiteral("A")));
    manager()->slotNewAlarmComing(alarm(QStringLiteral("B")));
    // The hub outlives the cases, and windows closed earlier may have started the timer. Stopping
    // it makes the next check speak for A's close alone.
    trim->stop();
    manager()->dialogs().value(QStringLiteral("A"))->slotCloseBtClicked();
    QVERIFY(!trim->isActive());
    manager()->dialogs().value(QStringLiteral("B"))->slotCloseBtClicked();
    QVERIFY(manager()->dialogs().isEmpty());
    QVERIFY(trim->isActive());
    trim->stop();
    manager()->slotNewAlarmComing(alarm(QStringLiteral("C")));
    // Takes the other way to zero windows, without a close button, and must start the timer too.
    manager()->clearAll();
    QVERIFY(trim->isActive());
    trim->stop();
}

void tst_AlarmVideoDlgManager::popupStaysHiddenAndItsButtonsReachTheBridge()
{
    QVERIFY(!AlarmPopupDialog::existing());
    AlarmPopupDialog::createInstance();
    AlarmPopupDialog *popup = AlarmPopupDialog::existing();
    QVERIFY(popup);
    // A second call must keep the existing dialog and not replace it.
    AlarmPopupDialog::createInstance();
    QCOMPARE(AlarmPopupDialog::existing(), popup);
    // Having no parent, the dialog is not deleted by any other widget, which is why the test
    // deletes it itself at the end.
    QVERIFY(!popup->parent());
    QCOMPARE(popup->size(), QSize(296, 165));
    QVERIFY(popup->property("pelko_popupDialog").toBool());

    emit AlarmConfigSignals::instance()->signalAlarmFromServer(alarm(QStringLiteral("A")));
    QVERIFY(!popup->isVisible());

    auto *bridge = PELKO_CONTACTBRIDGE::ContactSignals::instance();
    QSignalSpy latest(bridge, &PELKO_CONTACTBRIDGE::ContactSignals::signalShowLatestAlarmCheckPage);
    QSignalSpy map(bridge, &PELKO_CONTACTBRIDGE::ContactSignals::signalAlarmMapVideoPage);
    QSignalSpy detail(AlarmConfigSignals::instance(), &AlarmConfigSignals::signalAlarmDetailCheck);
    // click() works on a hidden button too. This one must reach both the bridge and the module's
    // own hub.
    popup->findChild<QPushButton *>(QStringLiteral("detailBt"))->click();
    QCOMPARE(latest.count(), 1);
    QCOMPARE(detail.count(), 1);
    popup->findChild<QPushButton *>(QStringLiteral("pushButton_mapVideo"))->click();
    QCOMPARE(map.count(), 1);
    QCOMPARE(map.at(0), (QVariantList{QString(), QString(), true}));
    popup->findChild<QPushButton *>(QStringLiteral("closeBt"))->click();
    QVERIFY(!popup->isVisible());
    delete popup;
    // Deleting the dialog must also clear the stored pointer, or existing() would return a
    // dangling one.
    QVERIFY(!AlarmPopupDialog::existing());
}

// QTEST_MAIN creates the application object that widgets need. The class is defined in a .cpp, so
// its moc output has to be included below it.
QTEST_MAIN(tst_AlarmVideoDlgManager)
#include "tst_alarmvideodlgmanager.moc"
