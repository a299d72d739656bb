// A new installation: the fake account server holds devices, roles and
// accounts, but no area yet, so no placement and no grant. No role withholds
// anything there: the super user and the operator each get every alarm, its
// window with every channel of its device, and its row in Latest Alarm.

#include <Pelko_alarm/alarmvideodlg.h>
#include <Pelko_alarm/alarmvideodlgmanager.h>
#include <Pelko_alarm/latestalarmcheckpage.h>

#include "alarmrightsfixture.h"
#include "storagefolder.h"

#include <Pelko_commonUseLib/pagingbrowsewidget.h>
#include <playercalllog.h>
#include <streamview/streamview_sim.h>
#include <uiparts/modalresponder.h>

#include <QLabel>
#include <QtTest>

using namespace PELKO_ALARM_MODULE;
using namespace AlarmRights;
using Login = AreaRightsServer::Login;

class tst_AlarmNoAreasServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup() { closeWindows(); }

    void everyLoginGetsTheAlarm_data();
    void everyLoginGetsTheAlarm();

private:
    static AlarmVideoDlgManager *windows() { return AlarmVideoDlgManager::instance(); }

    AreaRightsServer m_server;
    StorageFolder m_folder;
};

void tst_AlarmNoAreasServer::initTestCase()
{
    QVERIFY(m_folder.open());
    QVERIFY(m_server.start(AreaRightsServer::Areas::None));
    QVERIFY(m_server.loginAs(AreaRightsServer::SuperUser));
    QVERIFY(AreaRightsServer::core()->getOneRegionByCache(QString()).isEmpty());
    QVERIFY(startModule());
}

void tst_AlarmNoAreasServer::cleanupTestCase()
{
    closeWindows();
    AlarmModuleConfig::release();
}

void tst_AlarmNoAreasServer::everyLoginGetsTheAlarm_data()
{
    QTest::addColumn<Login>("who");
    // The area the alarm server names: none, or one the account server
    // does not hold.
    QTest::addColumn<QString>("area");
    QTest::newRow("operator, no area named") << Login::Operator << QString();
    QTest::newRow("operator, an area named") << Login::Operator << QStringLiteral("area-gate");
    QTest::newRow("super user, no area named") << Login::SuperUser << QString();
    QTest::newRow("super user, an area named") << Login::SuperUser << QStringLiteral("area-gate");
}

void tst_AlarmNoAreasServer::everyLoginGetsTheAlarm()
{
    QFETCH(Login, who);
    QFETCH(QString, area);
    QVERIFY(login(m_server, who));
    UI_PARTS::ModalResponder responder;
    LatestAlarmCheckPage page;
    page.show();
    PlayerSim_ClearCallLog();
    const QString guid = raise("N1000001", area, QDateTime::currentDateTime());
    QVERIFY(noticesDelivered());

    // A window with both channels of Front Gate, placed in no area.
    QVERIFY(windows()->dialogs().contains(QStringLiteral("N1000001")));
    QStringList connected = callLog(QStringLiteral("Connect"));
    connected.sort();
    QCOMPARE(connected, (QStringList{QStringLiteral("Connect N1000001 1 window 1"),
                                     QStringLiteral("Connect N1000001 2 window 2")}));
    // Latest Alarm lists it, and counts it with the server's count.
    auto *table = page.findChild<LatestAlarmTableWt *>();
    QTRY_COMPARE(rowsOf(table), QStringList{guid});
    QSignalSpy total(AlarmConfigSignals::instance(), &AlarmConfigSignals::signalUnhandleAlarmNum);
    page.slotGetAlarmTotalCount();
    QVERIFY(total.wait(10000));
    QCOMPARE(callsNamed("alarm getUnhandleAlarmNum"), 1);
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("totallCount"))->text(), QStringLiteral("1"));
}

QTEST_MAIN(tst_AlarmNoAreasServer)
#include "tst_alarmnoareas_server.moc"
