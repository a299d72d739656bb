/*
 * Checks the overlays of an alarm video window (information label, button bar and replay button)
 * and the video panel that records. Each case builds its widgets on the stack, sets a mode or an
 * alarm, then reads back sizes, fonts, pictures and text, or sends mouse presses to the child
 * labels and counts signals. The texts rely on the device, area and alarm type that initTestCase
 * puts in place. The panel case runs against a simulated player, which init resets before every
 * case, and reads its call log.
 */
#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmmoduleconfig.h>
#include <Pelko_alarm/alarmvideooverlays.h>
#include <Pelko_alarm/alarmvideopanel.h>

#include "alarmstore.h"
#include "storagefolder.h"

#include <playercalllog.h>
#include <streamview/streamview_sim.h>

#include <QtTest>

using namespace PELKO_ALARM_MODULE;

class tst_AlarmVideoOverlays : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void displayModesSetSizesFontsAndPictures_data();
    void displayModesSetSizesFontsAndPictures();
    void closeButtonSitsAtTheTopRightCorner();
    void soundButtonPressedWhileClosedEmitsNothing();
    void buttonsEmitTheirSignals();
    void informationTextHasFourLines_data();
    void informationTextHasFourLines();
    void markupInADescriptionShowsAsPlainText();
    void panelRecordsOnlyWhileConnected();

private:
    static bool samePicture(const QLabel *label, const QString &picture);

    AlarmStore m_store;
    StorageFolder m_folder;
    QString m_device; // KX5, two channels
    QString m_area;   // holds KX5's first channel
};

void tst_AlarmVideoOverlays::initTestCase()
{
    QVERIFY(m_folder.open());
    QVERIFY(m_store.open());
    QVERIFY(m_store.wipe());
    // The returned id is needed to put the device's channel 1 into the area; an empty one means
    // the device could not be added.
    m_device = m_store.addDevice(QStringLiteral("KX5"), QStringLiteral("Gate camera"), 3, 2);
    QVERIFY(!m_device.isEmpty());
    m_area = m_store.addArea({{m_device, 1}});
    QVERIFY(!m_area.isEmpty());
    // The information text is expected to show this name, so the area has to be named before any
    // label is filled.
    QVERIFY(m_store.core()->EditOneRegion(m_area, QStringLiteral("North gate"), QString()));
    AlarmModuleConfig::instance();
    // Hands over the type list directly, as if the reply had just come in. Only 301 gets a name;
    // 999 is left out on purpose for the row with the unknown subtype.
    AlarmInteractionPort::instance()->slotGetAlarmTypeDictComing(
        RET_OK, {{QStringLiteral("301"), QStringLiteral("Motion")}});
}

void tst_AlarmVideoOverlays::cleanupTestCase()
{
    AlarmModuleConfig::release();
    m_store.close();
}

void tst_AlarmVideoOverlays::init()
{
    // The reset comes first, so that the tick interval and the store path set after it hold for
    // the case.
    PlayerSim_Reset();
    PlayerSim_SetTickInterval(5);
    // The encoded path is a temporary that lives until the end of this statement, long enough for
    // the call itself.
    Player_SetStorePath(QFile::encodeName(m_folder.storage).constData());
}

bool tst_AlarmVideoOverlays::samePicture(const QLabel *label, const QString &picture)
{
    // A picture missing from the resources loads as a null pixmap. Without the isNull check, a
    // label with no picture would then count as equal to it.
    const QPixmap expected(picture);
    return !expected.isNull() && label->pixmap(Qt::ReturnByValue).toImage() == expected.toImage();
}

// The suffix selects the picture files of the close button and the bar. An empty playback picture
// means that no picture is compared.
void tst_AlarmVideoOverlays::displayModesSetSizesFontsAndPictures_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("infoHeight");
    QTest::addColumn<QSize>("closeButton");
    QTest::addColumn<int>("barHeight");
    QTest::addColumn<QSize>("button");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QSize>("playback"); // from a 10 x 10 button
    QTest::addColumn<QString>("playbackPicture");
    // In this mode the replay button keeps the 10 x 10 it was given.
    QTest::newRow("0 small window") << 0 << 6 << 42 << QSize(25, 25) << 27 << QSize(25, 17)
                                    << "_small" << QSize(10, 10) << QString();
    QTest::newRow("1 large window")
        << 1 << 10 << 68 << QSize(36, 36) << 45 << QSize(56, 35) << "_big" << QSize(64, 64)
        << ":/alarmVideoRecordingViewDlg/playback_normal";
    // Buttons and bar are as in mode 1; only the font, the height of the information label and the
    // replay button differ.
    QTest::newRow("2 full screen")
        << 2 << 14 << 94 << QSize(36, 36) << 45 << QSize(56, 35) << "_big" << QSize(128, 128)
        << ":/alarmVideoRecordingViewDlg/playback_big";
    // Stands for a mode outside 0 to 2 and must give the same values as the first row.
    QTest::newRow("7 counts as 0") << 7 << 6 << 42 << QSize(25, 25) << 27 << QSize(25, 17)
                                   << "_small" << QSize(10, 10) << QString();
}

void tst_AlarmVideoOverlays::displayModesSetSizesFontsAndPictures()
{
    QFETCH(int, mode);
    QFETCH(int, fontSize);
    QFETCH(int, infoHeight);
    QFETCH(QSize, closeButton);
    QFETCH(int, barHeight);
    QFETCH(QSize, button);
    QFETCH(QString, suffix);
    QFETCH(QSize, playback);
    QFETCH(QString, playbackPicture);

    AlarmVideoInfoLabel info;
    info.setDisplayMode(1); // a mode before, so every value has to change back
    info.setDisplayMode(mode);
    QCOMPARE(info.font().pointSize(), fontSize);
    QCOMPARE(info.height(), infoHeight);
    auto *close = info.findChild<QLabel *>(QStringLiteral("closeBt"));
    QVERIFY(close);
    QCOMPARE(close->size(), closeButton);
    QVERIFY(samePicture(close, QStringLiteral(":/alarmVideoDlg/closeBt") + suffix));
    QVERIFY(info.windowFlags().testFlag(Qt::Tool));
    QVERIFY(info.windowFlags().testFlag(Qt::FramelessWindowHint));
    // 0.7 of 255 is 178.5, so the value read back is 178 or 179 out of 255, about 0.698 or 0.702,
    // and never exactly 0.7.
    QVERIFY(qAbs(info.windowOpacity() - 0.7) < 0.01); // kept in 8 bits

    AlarmVideoOperButtonsWt bar;
    // As above, a different mode goes first, except in the row for mode 2, where the second call
    // is a repeat.
    bar.setDisplayMode(2);
    bar.setDisplayMode(mode);
    QCOMPARE(bar.height(), barHeight);
    for (const char *name : {"jumpMap", "handleAlarm", "faultAlarm"}) {
        auto *label = bar.findChild<QLabel *>(QLatin1String(name));
        QVERIFY(label);
        QCOMPARE(label->size(), button);
        // The name is passed along because the loop shares one check, and a failure would not tell
        // which label it was.
        QVERIFY2(
            samePicture(label, QStringLiteral(":/alarmVideoDlg/") + QLatin1String(name) + suffix),
            name);
    }
    // The label is named after closing the sound, but shows the "open" picture for as long as the
    // sound is on.
    auto *sound = bar.findChild<QLabel *>(QStringLiteral("closeAlarmSounding"));
    QCOMPARE(sound->size(), button);
    QVERIFY(samePicture(sound, QStringLiteral(":/alarmVideoDlg/openSounding") + suffix));
    bar.setSoundClosed(true);
    QVERIFY(samePicture(sound, QStringLiteral(":/alarmVideoDlg/closeSounding") + suffix));
    // Windows set their mode and sound at every alarm: a repeat changes
    // nothing, and the sound still switches back.
    bar.setSoundClosed(true);
    bar.setDisplayMode(mode);
    QCOMPARE(bar.height(), barHeight);
    QVERIFY(samePicture(sound, QStringLiteral(":/alarmVideoDlg/closeSounding") + suffix));
    bar.setSoundClosed(false);
    QVERIFY(samePicture(sound, QStringLiteral(":/alarmVideoDlg/openSounding") + suffix));

    AlarmVideoPlaybackBt replay;
    // A known size beforehand, so that mode 0 can be seen to leave it alone.
    replay.setFixedSize(10, 10);
    replay.setDisplayMode(mode);
    QCOMPARE(replay.size(), playback);
    if (!playbackPicture.isEmpty())
        QVERIFY(samePicture(&replay, playbackPicture));
}

void tst_AlarmVideoOverlays::closeButtonSitsAtTheTopRightCorner()
{
    AlarmVideoInfoLabel info;
    info.setDisplayMode(1);
    // Sets the width to 400 and keeps the height that the mode has chosen. The expected x follows
    // from that width: 400 - 36 - 2 = 362, two pixels from the right edge.
    info.setGeometry(100, 50, 400, info.height());
    info.show();
    QVERIFY(QTest::qWaitForWindowExposed(&info));
    auto *close = info.findChild<QLabel *>(QStringLiteral("closeBt"));
    QCOMPARE(close->pos(), QPoint(400 - 36 - 2, 2));
    // The label keeps its width here, so the mode change itself has to move the smaller button, to
    // 400 - 25 - 2 = 373.
    info.setDisplayMode(0);
    QCOMPARE(close->pos(), QPoint(400 - 25 - 2, 2));
    QSignalSpy clicked(&info, &AlarmVideoInfoLabel::signalCloseBtClicked);
    // Only a press is sent, with no release, so the signal has to come from the press.
    QTest::mousePress(close, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void tst_AlarmVideoOverlays::soundButtonPressedWhileClosedEmitsNothing()
{
    AlarmVideoOperButtonsWt bar;
    QSignalSpy sound(&bar, &AlarmVideoOperButtonsWt::signalCloseAlarmSoundingBtClicked);
    auto *label = bar.findChild<QLabel *>(QStringLiteral("closeAlarmSounding"));
    QTest::mousePress(label, Qt::LeftButton);
    QCOMPARE(sound.count(), 1);
    // The argument is true, the request to close the sound.
    QCOMPARE(sound.at(0).at(0).toBool(), true);
    // Once the sound is closed, a further press is ignored and the count stays at 1.
    bar.setSoundClosed(true);
    QTest::mousePress(label, Qt::LeftButton);
    QCOMPARE(sound.count(), 1);
}

void tst_AlarmVideoOverlays::buttonsEmitTheirSignals()
{
    AlarmVideoOperButtonsWt bar;
    QSignalSpy map(&bar, &AlarmVideoOperButtonsWt::signalJumpMapBtClicked);
    QSignalSpy handle(&bar, &AlarmVideoOperButtonsWt::signalHandleAlarmBtClicked);
    QSignalSpy fault(&bar, &AlarmVideoOperButtonsWt::signalFaultAlarmBtClicked);
    // One press, two presses and none give each signal a different count, so signals wired to the
    // wrong label would show.
    QTest::mousePress(bar.findChild<QLabel *>(QStringLiteral("handleAlarm")), Qt::LeftButton);
    QTest::mousePress(bar.findChild<QLabel *>(QStringLiteral("faultAlarm")), Qt::LeftButton);
    QTest::mousePress(bar.findChild<QLabel *>(QStringLiteral("faultAlarm")), Qt::LeftButton);
    QCOMPARE(map.count(), 0);
    QCOMPARE(handle.count(), 1);
    QCOMPARE(fault.count(), 2);

    AlarmVideoPlaybackBt replay;
    QSignalSpy replayed(&replay, &AlarmVideoPlaybackBt::signalPlaybackBtClicked);
    QTest::mousePress(&replay, Qt::LeftButton);
    QCOMPARE(replayed.count(), 1);
}

void tst_AlarmVideoOverlays::informationTextHasFourLines_data()
{
    QTest::addColumn<bool>("withArea");
    QTest::addColumn<QString>("subType");
    QTest::addColumn<QString>("typeName");
    QTest::newRow("alarm with its area") << true << "301"
                                         << "Motion";
    // The expected second line still names North gate, so without an area guid the area has to be
    // found through the device, whose first channel it holds.
    QTest::newRow("alarm without area, unknown subtype") << false << "999"
                                                         << "999 has no value";
}

void tst_AlarmVideoOverlays::informationTextHasFourLines()
{
    QFETCH(bool, withArea);
    QFETCH(QString, subType);
    QFETCH(QString, typeName);
    AlarmHint alarm;
    alarm.deviceId = QStringLiteral("KX5");
    alarm.deviceName = QStringLiteral("Gate camera");
    alarm.alarmSubType = subType;
    alarm.alarmDescribe = QStringLiteral("door forced");
    // An empty guid, not a wrong one, is what marks an alarm without area.
    alarm.areaGuid = withArea ? m_area : QString();

    AlarmVideoInfoLabel info;
    info.setAlarmInfo(alarm);
    const QStringList lines = info.text().split(QStringLiteral("\r\n"));
    // The channel name cam 1 is not in the alarm, so it has to be looked up by device. The last
    // line keeps its labels even with nobody responsible, which keeps the count at four. The extra
    // parentheses stop the macro from splitting the list at its commas.
    QCOMPARE(lines, (QStringList{QStringLiteral("Channel Name:cam 1"),
                                 QStringLiteral("Device Name:Gate camera    Area Name:North gate"),
                                 QStringLiteral("Alarm Type:") + typeName +
                                     QStringLiteral("    Alarm Describe:door forced"),
                                 QStringLiteral("Responsible:    Responsible Tel:")}));
}

void tst_AlarmVideoOverlays::markupInADescriptionShowsAsPlainText()
{
    AlarmHint alarm;
    alarm.deviceId = QStringLiteral("KX5");
    alarm.areaGuid = m_area;
    alarm.alarmDescribe = QStringLiteral("<b>fire</b><img src=x>");
    AlarmVideoInfoLabel info;
    info.setAlarmInfo(alarm);
    // A QLabel left at its default format guesses from the content and would render these tags, so
    // the format has to be set to plain text.
    QCOMPARE(info.textFormat(), Qt::PlainText);
    QVERIFY(info.text().contains(QStringLiteral("Alarm Describe:<b>fire</b><img src=x>")));
}

void tst_AlarmVideoOverlays::panelRecordsOnlyWhileConnected()
{
    AlarmVideoPanel panel;
    panel.resize(320, 240);
    // Nothing is connected yet, so neither call may reach the player or leave a file name behind.
    panel.startRecording();
    panel.stopRecording();
    QVERIFY(callLog(QStringLiteral("ChannelCtrl")).isEmpty());
    QVERIFY(panel.recordFileName().isEmpty());

    // In alarm-video mode the player records the channel it connects by itself.
    QSignalSpy connected(&panel, &AlarmVideoPanel::signalChannelConnectOK);
    // The mode has to be set before the device is linked, because the recording starts by itself
    // with the connection.
    panel.setAlarmVideoMode();
    panel.setLinkDeviceID(QStringLiteral("KX5"));
    // Runs the event loop for up to ten seconds; the spy was attached before linking, so an early
    // signal is not missed.
    QVERIFY(connected.wait(10000));
    const QString first = panel.recordFileName();
    QVERIFY(first.startsWith(m_folder.storage + QLatin1Char('/')));
    QVERIFY(QFileInfo(first).isFile());

    // A cut closes the file and starts another, on window 0.
    panel.stopRecording();
    // After the cut the panel may report no file or still the finished one; both are accepted.
    QVERIFY(panel.recordFileName().isEmpty() || panel.recordFileName() == first);
    panel.startRecording();
    // Just two entries: the stop gives "0 0 0" and the start "0 1 0". The recording that began
    // with the connection adds none, since the player started it without this call.
    QCOMPARE(
        callLog(QStringLiteral("ChannelCtrl")),
        (QStringList{QStringLiteral("ChannelCtrl 0 0 0"), QStringLiteral("ChannelCtrl 0 1 0")}));
    QVERIFY(!panel.recordFileName().isEmpty());
}

// The moc output below is needed because this test class, too, is defined in a .cpp and not in a
// header.
QTEST_MAIN(tst_AlarmVideoOverlays)
#include "tst_alarmvideooverlays.moc"
