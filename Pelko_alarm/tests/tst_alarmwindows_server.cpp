// The alarm windows' video against the fake account server: a window plays
// and records only the channels of its device that the login's Video right
// lets him watch, and an alarm is the operator's by the area the server names
// in it. Besides the records of AreaRightsServer the server holds the "Yard
// NVR" (N1000009), whose channel 1 is placed in Entrance, 2 in Parking and 3
// in no area, and the role "Guards" (user "guard"), which holds the Video
// right on Entrance and the Alarm right on Entrance and Parking.

#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmvideodlg.h>
#include <Pelko_alarm/alarmvideodlgmanager.h>
#include <Pelko_alarm/alarmvideopanel.h>
#include <Pelko_alarm/latestalarmcheckpage.h>

#include "alarmrightsfixture.h"
#include "storagefolder.h"

#include <playercalllog.h>
#include <streamview/streamview_sim.h>
#include <uiparts/modalresponder.h>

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

private:
    static AlarmVideoDlgManager *windows() { return AlarmVideoDlgManager::instance(); }

    AreaRightsServer m_server;
    StorageFolder m_folder;
};

void tst_AlarmWindowsServer::initTestCase()
{
    QVERIFY(m_folder.open());
    QVERIFY(m_server.start());
    QVERIFY(m_server.server().loadSeed(YardAndGuards));
    QVERIFY(m_server.loginAs(AreaRightsServer::SuperUser));
    QVERIFY(startModule());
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

    const QString op = QLatin1String(AreaRightsServer::Operator);
    const QString su = QLatin1String(AreaRightsServer::SuperUser);
    const QString guard = QStringLiteral("guard");
    const QString yard = QLatin1String(YardNvr);
    const QList<int> all{1, 2, 3};
    // Channels in a held area, a withheld area and no area.
    QTest::newRow("operator: the held area's channel")
        << op << yard << Entrance << true << QList<int>{1};
    QTest::newRow("super user: every channel") << su << yard << Entrance << true << all;
    QTest::newRow("local login: every channel") << QString() << yard << Entrance << true << all;
    QTest::newRow("guard, alarm of the area he may not watch: the held area's channel")
        << guard << yard << Parking << true << QList<int>{1};
    QTest::newRow("guard, a device he may not watch: the alarm without video")
        << guard << QString::fromLatin1(ParkingRamp) << Parking << true << QList<int>();
    // An alarm named for a withheld area is not his, whatever its device.
    QTest::newRow("operator, alarm named for the withheld area")
        << op << yard << Parking << false << QList<int>();
    QTest::newRow("operator, alarm of an Entrance device named for the withheld area")
        << op << QString::fromLatin1(FrontGate) << Parking << false << QList<int>();
    QTest::newRow("super user, alarm named for either area")
        << su << QString::fromLatin1(FrontGate) << Parking << true << QList<int>{1, 2};
}

void tst_AlarmWindowsServer::windowPlaysAndRecordsOnlyTheChannelsTheRoleMayWatch()
{
    QFETCH(QString, user);
    QFETCH(QString, device);
    QFETCH(QString, area);
    QFETCH(bool, window);
    QFETCH(QList<int>, channels);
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
    auto *panel = shown->findChild<AlarmVideoPanel *>();
    if (!channels.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(!panel->recordFileName().isEmpty(), 10000);
    shown->slotCloseBtClicked();
    QVERIFY(AlarmVideoRelation::instance()->flush());
    QCOMPARE(recordingOf(guid).isEmpty(), channels.isEmpty());
}

QTEST_MAIN(tst_AlarmWindowsServer)
#include "tst_alarmwindows_server.moc"
