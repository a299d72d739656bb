// The alarm windows' video against the fake account server: a window plays,
// records and names only the channels of its device that the login's Video
// right lets him watch, and an alarm is the operator's by the area the server
// names in it. A recording linked to an alarm, made under another login,
// plays from Latest and History Alarm only for a login that may watch its
// channel. Besides the records of AreaRightsServer the server holds the "Yard
// NVR" (N1000009), whose channel 1 is placed in Entrance, 2 in Parking and 3
// in no area, and the role "Guards" (user "guard"), which holds the Video
// right on Entrance and the Alarm right on Entrance and Parking.

#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmvideodlg.h>
#include <Pelko_alarm/alarmvideodlgmanager.h>
#include <Pelko_alarm/alarmvideooverlays.h>
#include <Pelko_alarm/alarmvideopanel.h>
#include <Pelko_alarm/alarmvideorecordingviewdlg.h>
#include <Pelko_alarm/historyalarmcheckpage.h>
#include <Pelko_alarm/latestalarmcheckpage.h>

#include "alarmrightsfixture.h"
#include "storagefolder.h"

#include <playercalllog.h>
#include <streamview/streamview_sim.h>
#include <uiparts/modalresponder.h>

#include <QPushButton>
#include <QUuid>
#include <QtTest>

using namespace PELKO_ALARM_MODULE;
using namespace AlarmRights;

namespace {

const char *const YardNvr = "N1000009";
const char *const FrontGate = "N1000001";
const char *const ParkingRamp = "V2000003";
const QString Entrance = QLatin1String(AreaRightsServer::Entrance);
const QString Parking = QLatin1String(AreaRightsServer::Parking);

// The alarms whose links the recording rows ask about, all made before the
// rows under the super user: the Ramp camera's recording by his window; a link
// to it stored before links kept their channel; and links stored so to a
// recording of the Gate camera (Entrance) and of a device the data center
// does not know.
const QString RecordedAlarm = QStringLiteral("ramp-recorded");
const QString OlderAlarm = QStringLiteral("ramp-older");
const QString GateAlarm = QStringLiteral("gate-older");
const QString UnknownAlarm = QStringLiteral("unknown-older");

const char *const YardAndGuards = R"({
 "roles": [{"guid": "role-guards", "name": "Guards", "info": ""}],
 "accounts": [{"usr": "guard", "password": "secret", "roleguid": "role-guards"}],
 "devices": [
  {"guid": "dev-yard", "devnum": "N1000009", "name": "Yard NVR", "type": 2,
   "ip": "192.168.1.69", "port": 8000, "count": 3, "usr": "admin", "pwd": "admin"}],
 "channels": [
  {"changuid": "ch-yard-1", "channame": "Yard gate", "devguid": "dev-yard", "channum": 1,
   "devnum": "N1000009"},
  {"changuid": "ch-yard-2", "channame": "Yard ramp", "devguid": "dev-yard", "channum": 2,
   "devnum": "N1000009"},
  {"changuid": "ch-yard-3", "channame": "Yard fence", "devguid": "dev-yard", "channum": 3,
   "devnum": "N1000009"}],
 "regionchannels": [
  {"regguid": "area-entrance", "changuid": "ch-yard-1", "name": "Yard gate",
   "devguid": "dev-yard", "channum": 1, "devnum": "N1000009"},
  {"regguid": "area-parking", "changuid": "ch-yard-2", "name": "Yard ramp",
   "devguid": "dev-yard", "channum": 2, "devnum": "N1000009"}],
 "videoregions": [{"roleguid": "role-guards", "regguid": "area-entrance"}],
 "alarmregions": [{"roleguid": "role-guards", "regguid": "area-entrance"},
                  {"roleguid": "role-guards", "regguid": "area-parking"}]
})";

} // namespace

class tst_AlarmWindowsServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup() { closeWindows(); }

    void windowPlaysAndRecordsOnlyTheChannelsTheRoleMayWatch_data();
    void windowPlaysAndRecordsOnlyTheChannelsTheRoleMayWatch();
    void recordingPlaysOnlyForALoginThatMayWatchItsChannel_data();
    void recordingPlaysOnlyForALoginThatMayWatchItsChannel();

private:
    static AlarmVideoDlgManager *windows() { return AlarmVideoDlgManager::instance(); }
    // The links of RecordedAlarm, OlderAlarm, GateAlarm and UnknownAlarm.
    void makeLinks();

    AreaRightsServer m_server;
    StorageFolder m_folder;
    QMap<QString, QString> m_recordings; // the recording of each linked alarm
};

void tst_AlarmWindowsServer::initTestCase()
{
    QVERIFY(m_folder.open());
    QVERIFY(m_server.start());
    QVERIFY(m_server.server().loadSeed(YardAndGuards));
    QVERIFY(m_server.loginAs(AreaRightsServer::SuperUser));
    QVERIFY(startModule());
    makeLinks();
}

void tst_AlarmWindowsServer::makeLinks()
{
    QVERIFY(login(m_server, AreaRightsServer::SuperUser));
    UI_PARTS::ModalResponder responder;
    QVERIFY(
        !raise(ParkingRamp, Parking, QDateTime::currentDateTime(), false, RecordedAlarm).isEmpty());
    QVERIFY(noticesDelivered());
    AlarmVideoDlg *window = windows()->dialogs().value(QLatin1String(ParkingRamp));
    QVERIFY(window);
    auto *panel = window->findChild<AlarmVideoPanel *>();
    QTRY_VERIFY_WITH_TIMEOUT(!panel->recordFileName().isEmpty(), 10000);
    const QString recording = panel->recordFileName();
    window->slotCloseBtClicked();
    closeWindows();

    AlarmVideoRelation *links = AlarmVideoRelation::instance();
    links->addRelation({OlderAlarm, recording});
    const QDir storage(m_folder.storage);
    const QString gate =
        StorageFolder::write(storage.filePath(QStringLiteral("20240301/N1000001-01-090000.mp4")));
    const QString unknown =
        StorageFolder::write(storage.filePath(QStringLiteral("20240301/N9999999-01-080000.mp4")));
    QVERIFY(!gate.isEmpty() && !unknown.isEmpty());
    links->addRelation({GateAlarm, gate});
    links->addRelation({UnknownAlarm, unknown});
    QVERIFY(links->flush());
    QCOMPARE(links->getRelationByAlarmGuid(RecordedAlarm).channelGuid,
             QLatin1String(AreaRightsServer::RampCamera));
    m_recordings = {{RecordedAlarm, recording},
                    {OlderAlarm, recording},
                    {GateAlarm, gate},
                    {UnknownAlarm, unknown}};
}

void tst_AlarmWindowsServer::cleanupTestCase()
{
    closeWindows();
    AlarmModuleConfig::release();
}

void tst_AlarmWindowsServer::windowPlaysAndRecordsOnlyTheChannelsTheRoleMayWatch_data()
{
    // The user ("": nobody logged in, as after a local login), the device and
    // the area the server names in the alarm; the channels of the device
    // the window plays, or no window at all (the alarm is not his).
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("area");
    QTest::addColumn<bool>("window");
    QTest::addColumn<QList<int>>("channels");
    // The channel the window's information names: its device's first, as
    // placed in the area shown, when the window plays it.
    QTest::addColumn<QString>("name");

    const QString op = QLatin1String(AreaRightsServer::Operator);
    const QString su = QLatin1String(AreaRightsServer::SuperUser);
    const QString guard = QStringLiteral("guard");
    const QString yard = QLatin1String(YardNvr);
    const QList<int> all{1, 2, 3};
    // Channels in a held area, a withheld area and no area.
    const QString yardGate = QStringLiteral("Yard gate");
    QTest::newRow("operator: the held area's channel")
        << op << yard << Entrance << true << QList<int>{1} << yardGate;
    QTest::newRow("super user: every channel") << su << yard << Entrance << true << all << yardGate;
    QTest::newRow("local login: every channel")
        << QString() << yard << Entrance << true << all << yardGate;
    // Yard gate is placed in Entrance, not in the area the alarm names.
    QTest::newRow("guard, alarm of the area he may not watch: the held area's channel")
        << guard << yard << Parking << true << QList<int>{1} << QString();
    QTest::newRow("guard, a device he may not watch: the alarm without video, nor its name")
        << guard << QString::fromLatin1(ParkingRamp) << Parking << true << QList<int>()
        << QString();
    QTest::newRow("super user, the same alarm: its video and name")
        << su << QString::fromLatin1(ParkingRamp) << Parking << true << QList<int>{1}
        << QStringLiteral("Ramp camera");
    // An alarm named for a withheld area is not his, whatever its device.
    QTest::newRow("operator, alarm named for the withheld area")
        << op << yard << Parking << false << QList<int>() << QString();
    QTest::newRow("operator, alarm of an Entrance device named for the withheld area")
        << op << QString::fromLatin1(FrontGate) << Parking << false << QList<int>() << QString();
    QTest::newRow("super user, alarm named for either area")
        << su << QString::fromLatin1(FrontGate) << Parking << true << QList<int>{1, 2} << QString();
}

void tst_AlarmWindowsServer::windowPlaysAndRecordsOnlyTheChannelsTheRoleMayWatch()
{
    QFETCH(QString, user);
    QFETCH(QString, device);
    QFETCH(QString, area);
    QFETCH(bool, window);
    QFETCH(QList<int>, channels);
    QFETCH(QString, name);
    QVERIFY(user.isEmpty() ? login(m_server, AreaRightsServer::Login::Nobody)
                           : login(m_server, user.toLatin1().constData()));
    UI_PARTS::ModalResponder responder;
    PlayerSim_ClearCallLog();
    // A guid of its own: what the rows before recorded is no answer here.
    const QString guid = raise(device.toLatin1().constData(), area, QDateTime::currentDateTime(),
                               false, QUuid::createUuid().toString(QUuid::WithoutBraces));
    QVERIFY(!guid.isEmpty());
    QVERIFY(noticesDelivered());

    AlarmVideoDlg *shown = windows()->dialogs().value(device);
    QCOMPARE(shown != nullptr, window);
    QStringList expected;
    for (int i = 0; i < channels.size(); ++i)
        expected
            << QStringLiteral("Connect %1 %2 window %3").arg(device).arg(channels.at(i)).arg(i + 1);
    QStringList connected = callLog(QStringLiteral("Connect"));
    connected.sort();
    QCOMPARE(connected, expected);

    // The Latest list holds what the windows show, by the same rule.
    LatestAlarmCheckPage page;
    QSignalSpy border(AlarmConfigSignals::instance(),
                      &AlarmConfigSignals::signalUnhandleAlarmBorder);
    page.slotHomePageBtClicked(true);
    QVERIFY(border.wait(10000));
    QCOMPARE(rowsOf(page.findChild<LatestAlarmTableWt *>()),
             window ? QStringList{guid} : QStringList());
    if (!window)
        return;

    // Its alarm waits in the window to be handled, video or not; a recording
    // is made and linked only where a channel plays.
    QVERIFY(shown->pendingAlarms().contains(guid));
    const auto *information = shown->findChild<AlarmVideoInfoLabel *>();
    QTRY_COMPARE(information->text().section(QStringLiteral("\r\n"), 0, 0),
                 QStringLiteral("Channel Name:") + name);
    auto *panel = shown->findChild<AlarmVideoPanel *>();
    if (!channels.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(!panel->recordFileName().isEmpty(), 10000);
    shown->slotCloseBtClicked();
    QVERIFY(AlarmVideoRelation::instance()->flush());
    QCOMPARE(recordingOf(guid).isEmpty(), channels.isEmpty());
}

void tst_AlarmWindowsServer::recordingPlaysOnlyForALoginThatMayWatchItsChannel_data()
{
    // The list double-clicked, the user ("": a local login), the alarm, and
    // whether its recording plays (else he is told there is none). The guard
    // holds the Alarm right on Parking, not its Video right.
    QTest::addColumn<bool>("history");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("alarm");
    QTest::addColumn<bool>("plays");
    const QString su = QLatin1String(AreaRightsServer::SuperUser);
    const QString guard = QStringLiteral("guard");
    for (const bool history : {false, true}) {
        const QString list = history ? QStringLiteral("History") : QStringLiteral("Latest");
        QTest::addRow("%s, guard", qPrintable(list)) << history << guard << RecordedAlarm << false;
        QTest::addRow("%s, super user", qPrintable(list)) << history << su << RecordedAlarm << true;
        QTest::addRow("%s, local login", qPrintable(list))
            << history << QString() << RecordedAlarm << true;
    }
    // Links stored before they kept the channel: judged by the file name.
    QTest::newRow("older link, guard") << false << guard << OlderAlarm << false;
    QTest::newRow("older link, super user") << false << su << OlderAlarm << true;
    QTest::newRow("older link of the Gate camera, guard") << true << guard << GateAlarm << true;
    QTest::newRow("older link of an unknown device, guard")
        << false << guard << UnknownAlarm << false;
    QTest::newRow("older link of an unknown device, super user")
        << false << su << UnknownAlarm << true;
    QTest::newRow("older link of an unknown device, local login")
        << true << QString() << UnknownAlarm << true;
}

void tst_AlarmWindowsServer::recordingPlaysOnlyForALoginThatMayWatchItsChannel()
{
    QFETCH(bool, history);
    QFETCH(QString, user);
    QFETCH(QString, alarm);
    QFETCH(bool, plays);
    QVERIFY(user.isEmpty() ? login(m_server, AreaRightsServer::Login::Nobody)
                           : login(m_server, user.toLatin1().constData()));
    UI_PARTS::ModalResponder responder;
    // The alarm as this login's server has it: to handle, or handled.
    QVERIFY(!raise(ParkingRamp, Parking, QDateTime::currentDateTime().addSecs(-60), history, alarm)
                 .isEmpty());
    QVERIFY(noticesDelivered());

    std::unique_ptr<QWidget> page;
    AlarmConfigSignals *hub = AlarmConfigSignals::instance();
    QSignalSpy border(hub, history ? &AlarmConfigSignals::signalHistoryAlarmBorder
                                   : &AlarmConfigSignals::signalUnhandleAlarmBorder);
    if (history) {
        page = std::make_unique<HistoryAlarmCheckPage>();
        page->show();
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("searchBt")),
                          Qt::LeftButton);
    } else {
        auto *latest = new LatestAlarmCheckPage;
        page.reset(latest);
        page->show();
        latest->slotHomePageBtClicked(true);
    }
    QVERIFY(border.wait(10000));
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    auto *table = page->findChild<AlarmEventCheckTable *>();
    const int row = rowsOf(table).indexOf(alarm);
    QVERIFY(row >= 0);

    // The operator double-clicks the alarm's description.
    PlayerSim_ClearCallLog();
    const int asked = responder.count();
    const QRect cell = table->visualItemRect(table->item(row, 4));
    QTest::mouseDClick(page->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                       table->viewport()->mapTo(page.get(), cell.center()));
    QCOMPARE(responder.count(), asked + 1);
    const UI_PARTS::ModalRequest shown = responder.last();
    if (plays) {
        QCOMPARE(shown.kind, UI_PARTS::ModalRequest::Dialog);
        QCOMPARE(callLog(QStringLiteral("LocalVideoPlay")),
                 QStringList{QStringLiteral("LocalVideoPlay %1 window 0")
                                 .arg(QFileInfo(m_recordings.value(alarm)).canonicalFilePath())});
    } else {
        QCOMPARE(shown.kind, UI_PARTS::ModalRequest::MessageBox);
        QCOMPARE(shown.title + QLatin1Char(' ') + shown.text,
                 QStringLiteral("Prompt Alarm has none relevant video!"));
        QCOMPARE(callLog(QStringLiteral("LocalVideoPlay")), QStringList());
    }

    // The recording view asks again: opened otherwise, it plays nothing.
    AlarmHint linked;
    linked.alarmGuid = alarm;
    AlarmVideoRecordingViewDlg view;
    view.showAlarmRecording(linked);
    QCOMPARE(view.recordingPath().isEmpty(), !plays);
}

QTEST_MAIN(tst_AlarmWindowsServer)
#include "tst_alarmwindows_server.moc"
