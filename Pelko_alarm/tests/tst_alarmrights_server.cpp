// Every alarm surface against the fake account server and the alarm server
// simulation, logged in as a role that holds the Alarm right on Entrance and
// not on Parking, as the super user (both) and with nobody logged in (a local
// login). An alarm of each area arrives: only the operator's shows in a
// window, sounds, is recorded, listed (with its totals and pages) and marked
// on the map, and the alarm settings list and arm only his area.

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarmconfigtablewt.h>
#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmmoduleconfig.h>
#include <Pelko_alarm/alarmserversetup.h>
#include <Pelko_alarm/alarmvideodlg.h>
#include <Pelko_alarm/alarmvideodlgmanager.h>
#include <Pelko_alarm/alarmvideopanel.h>
#include <Pelko_alarm/alarmvideorelation.h>
#include <Pelko_alarm/historyalarmcheckpage.h>
#include <Pelko_alarm/latestalarmcheckpage.h>
#include <Pelko_alarm/videoalarmconfigpage.h>
#include <Pelko_electronicMap/electronicmappreviewpage.h>
#include <Pelko_electronicMap/elemapserversetup.h>

#include "alarmrightsfixture.h"
#include "fakealarmsound.h"
#include "storagefolder.h"

#include <FakeMapServer.h>
#include <Pelko_alarm/areatreeforalarmconfig.h>
#include <Pelko_commonUseLib/pagingbrowsewidget.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <Pelko_contactBridge/contactsignals.h>
#include <serversetup/serversetup_sim.h>
#include <streamview/streamview_sim.h>
#include <uiparts/modalresponder.h>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QtTest>

using namespace PELKO_ALARM_MODULE;
using namespace AlarmRights;
using Login = AreaRightsServer::Login;

namespace {

const char *const EntranceCamera = "N1000001";
const char *const ParkingCamera = "V2000003";
const QString Entrance = QLatin1String(AreaRightsServer::Entrance);
const QString Parking = QLatin1String(AreaRightsServer::Parking);

// The alarms of both areas, alternately from the older one, a second apart:
// 2 x n; the guids of each area's, oldest first.
struct TwoAreas
{
    QStringList entrance;
    QStringList parking;
};
TwoAreas raiseInBothAreas(int n, const QDateTime &start, bool handled)
{
    TwoAreas guids;
    for (int i = 0; i < n; ++i) {
        guids.entrance << raise(EntranceCamera, Entrance, start.addSecs(2 * i), handled);
        guids.parking << raise(ParkingCamera, Parking, start.addSecs(2 * i + 1), handled);
    }
    return guids;
}

// Both areas' guids, newest first.
QStringList newestFirst(const TwoAreas &guids)
{
    QStringList all;
    for (int i = guids.entrance.size() - 1; i >= 0; --i)
        all << guids.parking.at(i) << guids.entrance.at(i);
    return all;
}

QStringList newestFirst(const QStringList &guids)
{
    QStringList reversed(guids);
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

// The alarm interface's calls named so ("alarm handleAlarm").
std::vector<ServerSetupSim::Call> sent(const char *name)
{
    std::vector<ServerSetupSim::Call> out;
    // Read only once they went out; the test fails otherwise.
    if (!alarmServerIdle())
        return out;
    for (const ServerSetupSim::Call &call : ServerSetupSim::calls())
        if (call.name == name)
            out.push_back(call);
    return out;
}

QString shownText(QWidget *bar, const char *label)
{
    return bar->findChild<QLabel *>(QLatin1String(label))->text();
}

// Clicks the button and waits for a page of the list.
bool clickForPage(QWidget *parent, const char *button, AlarmList list)
{
    AlarmConfigSignals *hub = AlarmConfigSignals::instance();
    const bool history = list == AlarmList::History;
    QSignalSpy border(hub, history ? &AlarmConfigSignals::signalHistoryAlarmBorder
                                   : &AlarmConfigSignals::signalUnhandleAlarmBorder);
    QSignalSpy anchored(hub, history ? &AlarmConfigSignals::signalHistoryAlarm
                                     : &AlarmConfigSignals::signalUnhandleAlarm);
    QTest::mouseClick(parent->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    return QTest::qWaitFor([&] { return border.count() + anchored.count() > 0; }, 20000);
}

// Pages through a list from its first page (shown by the click) on: next,
// trailer and previous show the alarms expected, newest first, 50 a page.
void pageThrough(QWidget *page, const char *first, AlarmList list, const QStringList &expected)
{
    auto *table = page->findChild<AlarmEventCheckTable *>();
    auto *bar = page->findChild<COMMONUSELIB::PagingBrowseWidget *>();
    QVERIFY(clickForPage(page, first, list));
    QCOMPARE(rowsOf(table), expected.mid(0, 50));
    QVERIFY(clickForPage(bar, "nextPageBt", list));
    QCOMPARE(rowsOf(table), expected.mid(50, 50));
    QVERIFY(clickForPage(bar, "trailerPageBt", list));
    const int last = (expected.size() - 1) / 50 * 50;
    QCOMPARE(rowsOf(table), expected.mid(last));
    QCOMPARE(shownText(bar, "curPageCount"), QString::number(expected.size() - last));
    QVERIFY(clickForPage(bar, "previousPageBt", list));
    QCOMPARE(rowsOf(table), expected.mid(last - 50, 50));
}

} // namespace

class tst_AlarmRightsServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void onlyTheRolesAlarmsPopUpAndSound_data() { AreaRightsServer::addLoginRows(); }
    void onlyTheRolesAlarmsPopUpAndSound();
    void onlyTheRolesAlarmsAreRecorded_data() { AreaRightsServer::addLoginRows(); }
    void onlyTheRolesAlarmsAreRecorded();
    void latestAlarmListsCountsAndPagesOnlyTheRolesAlarms_data()
    {
        AreaRightsServer::addLoginRows();
    }
    void latestAlarmListsCountsAndPagesOnlyTheRolesAlarms();
    void latestTotalCostsNoMoreThanThePageNeeds_data() { AreaRightsServer::addLoginRows(); }
    void latestTotalCostsNoMoreThanThePageNeeds();
    void droppedNoticesWhileHiddenAskNoListUntilShown();
    void historyAlarmListsCountsAndPagesOnlyTheRolesAlarms_data()
    {
        AreaRightsServer::addLoginRows();
    }
    void historyAlarmListsCountsAndPagesOnlyTheRolesAlarms();
    void anotherAreasAlarmsAreNeitherHandledNorShielded_data() { AreaRightsServer::addLoginRows(); }
    void anotherAreasAlarmsAreNeitherHandledNorShielded();
    void alarmSettingsListAndArmOnlyTheRolesAreas_data() { AreaRightsServer::addLoginRows(); }
    void alarmSettingsListAndArmOnlyTheRolesAreas();
    void mapMarksOnlyTheRolesAlarmAreas_data() { AreaRightsServer::addLoginRows(); }
    void mapMarksOnlyTheRolesAlarmAreas();
    void anAlarmHeldBackFromOneOperatorReachesAnother();

private:
    // Logged in to the account server as `who` and, afresh, to the alarm
    // server of the records.
    bool login(Login who);
    static bool operatorRow(Login who) { return who == Login::Operator; }
    // The device numbers of the cameras whose alarms are the login's.
    static QStringList camerasOf(Login who)
    {
        if (operatorRow(who))
            return {EntranceCamera};
        return {EntranceCamera, ParkingCamera};
    }
    static AlarmVideoDlgManager *windows() { return AlarmVideoDlgManager::instance(); }

    AreaRightsServer m_server;
    StorageFolder m_folder;
    FakeMapServer m_map;
};

void tst_AlarmRightsServer::initTestCase()
{
    QVERIFY(m_folder.open());
    QVERIFY(m_server.start());
    const QByteArray page = FakeMapServer::pageWithScript(
        QStringLiteral("var asked = loadMarkers; loadMarkers = function () { asked(); "
                       "mapPreview.markersLoadCompleted([\"%1\", \"%2\"]); };")
            .arg(Entrance, Parking));
    m_map.setPage(QStringLiteral("/markerPreview.html"), page);
    QVERIFY(m_map.start());
    // The alarm and the map server of the records.
    QVERIFY(m_server.loginAs(AreaRightsServer::SuperUser));
    auto *core = AreaRightsServer::core();
    QVERIFY(core->AddServer(QStringLiteral("alarm"), QStringLiteral("10.0.0.5"), QString(),
                            QString(), 9000, AlarmServer));
    QVERIFY(core->AddServer(QStringLiteral("map"), QStringLiteral("127.0.0.1"), QString(),
                            QString(), m_map.port(), EMapServer));
    FakeAlarmSound::install();
    AlarmModuleConfig::instance();
}

void tst_AlarmRightsServer::cleanupTestCase()
{
    windows()->clearAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AlarmModuleConfig::release();
    PELKO_ELECTRONICMAP_MODULE::EleMapServerSetup::release();
    COMMONUSELIB::WaitDialog::release();
}

void tst_AlarmRightsServer::init()
{
    PlayerSim_Reset();
}

void tst_AlarmRightsServer::cleanup()
{
    windows()->clearAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool tst_AlarmRightsServer::login(Login who)
{
    return AlarmRights::login(m_server, who);
}

void tst_AlarmRightsServer::onlyTheRolesAlarmsPopUpAndSound()
{
    QFETCH(Login, who);
    QVERIFY(login(who));
    const QDateTime now = QDateTime::currentDateTime();
    raise(EntranceCamera, Entrance, now);
    raise(ParkingCamera, Parking, now.addSecs(1));
    QVERIFY(noticesDelivered());

    const QStringList expected = camerasOf(who);
    QCOMPARE(windows()->dialogs().keys(), expected);
    QStringList sounding = windows()->soundingDevices().values();
    sounding.sort();
    QCOMPARE(sounding, expected);
    QVERIFY(FakeAlarmSound::last()->playing);
    // The large window shows the latest of the operator's alarms.
    const AlarmVideoDlg *large = windows()->dialogAtIndex(4);
    QVERIFY(large);
    QCOMPARE(large->currentAlarm().deviceId,
             QLatin1String(operatorRow(who) ? EntranceCamera : ParkingCamera));
}

void tst_AlarmRightsServer::onlyTheRolesAlarmsAreRecorded()
{
    QFETCH(Login, who);
    QVERIFY(login(who));
    const QDateTime now = QDateTime::currentDateTime();
    const QString entrance = raise(EntranceCamera, Entrance, now);
    const QString parking = raise(ParkingCamera, Parking, now.addSecs(1));
    QVERIFY(noticesDelivered());

    // The player records the cameras of the operator's alarms only.
    QStringList recording;
    const auto windowsOpen = windows()->dialogs();
    for (auto it = windowsOpen.cbegin(); it != windowsOpen.cend(); ++it) {
        auto *panel = it.value()->findChild<AlarmVideoPanel *>();
        QTRY_VERIFY_WITH_TIMEOUT(!panel->recordFileName().isEmpty(), 10000);
        recording << it.key();
    }
    QCOMPARE(recording, camerasOf(who));
    // Closing the windows stores what their recordings cover.
    for (AlarmVideoDlg *window : windows()->dialogs())
        window->slotCloseBtClicked();
    QVERIFY(AlarmVideoRelation::instance()->flush());
    QVERIFY(!recordingOf(entrance).isEmpty());
    QCOMPARE(recordingOf(parking).isEmpty(), operatorRow(who));
}

void tst_AlarmRightsServer::latestAlarmListsCountsAndPagesOnlyTheRolesAlarms()
{
    QFETCH(Login, who);
    QVERIFY(login(who));
    UI_PARTS::ModalResponder responder;
    // 60 alarms of each area, then one of each while the page is up.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-3600);
    const TwoAreas stored = raiseInBothAreas(60, start, false);
    QVERIFY(noticesDelivered());
    windows()->clearAll();
    LatestAlarmCheckPage page;
    page.show();
    auto *table = page.findChild<LatestAlarmTableWt *>();
    auto *bar = page.findChild<LatestAlarmPagingBrowseWt *>();
    const TwoAreas news = raiseInBothAreas(1, start.addSecs(3000), false);
    QVERIFY(noticesDelivered());
    QTRY_COMPARE(table->rowCount(), operatorRow(who) ? 1 : 2);
    QCOMPARE(table->getRowKeyValue(0),
             operatorRow(who) ? news.entrance.first() : news.parking.first());

    const QStringList mine =
        operatorRow(who)
            ? newestFirst(stored.entrance + news.entrance)
            : QStringList{news.parking.first(), news.entrance.first()} + newestFirst(stored);
    // The total (the operator's walked when the page was shown, and kept by
    // his news since; the others' asked now), and the pages from home to
    // trailer, 50 to a page.
    page.slotGetAlarmTotalCount();
    QTRY_COMPARE_WITH_TIMEOUT(shownText(bar, "totallCount"), QString::number(mine.size()), 10000);
    pageThrough(&page, "homePageBt", AlarmList::Unhandled, mine);
}

void tst_AlarmRightsServer::latestTotalCostsNoMoreThanThePageNeeds()
{
    QFETCH(Login, who);
    QVERIFY(login(who));
    UI_PARTS::ModalResponder responder;
    // 1,200 alarms: a walk of the list takes three answers of 500.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-7200);
    const TwoAreas stored = raiseInBothAreas(600, start, false);
    QVERIFY(noticesDelivered());
    windows()->clearAll();
    int mine = operatorRow(who) ? 600 : 1200;
    const auto lists = [] {
        if (!alarmServerIdle())
            return -1;
        return callsNamed("alarm getUnhandleAlarmPage") +
               callsNamed("alarm getUnhandleAlarmBorder");
    };
    const auto counts = [] {
        if (!alarmServerIdle())
            return -1;
        return callsNamed("alarm getUnhandleAlarmNum");
    };
    const bool walks = operatorRow(who);

    // Hidden, the page's count timer asks no list; the super user's and a
    // local login's ask the server's count.
    LatestAlarmCheckPage page;
    auto *bar = page.findChild<LatestAlarmPagingBrowseWt *>();
    ServerSetupSim::clearCalls();
    for (int tick = 0; tick < 3; ++tick)
        page.slotGetAlarmTotalCount();
    QCOMPARE(lists(), 0);
    QCOMPARE(counts(), walks ? 0 : 3);

    // Shown: the operator's list is walked once; the ticks after it within
    // the interval ask nothing more.
    ServerSetupSim::clearCalls();
    page.show();
    QTRY_COMPARE_WITH_TIMEOUT(lists(), walks ? 3 : 0, 10000);
    for (int tick = 0; tick < 3; ++tick)
        page.slotGetAlarmTotalCount();
    QTRY_COMPARE_WITH_TIMEOUT(shownText(bar, "totallCount"), QString::number(mine), 10000);
    QCOMPARE(lists(), walks ? 3 : 0);
    QCOMPARE(counts(), walks ? 0 : 3);

    // News and handlings keep the total without a list request.
    ServerSetupSim::clearCalls();
    raiseInBothAreas(2, start.addSecs(3600), false);
    QVERIFY(ServerSetupSim::handleAlarm(stored.entrance.first().toStdString(), "ozmif", "seen"));
    QVERIFY(ServerSetupSim::handleAlarm(stored.parking.first().toStdString(), "ozmif", "seen"));
    QVERIFY(noticesDelivered());
    mine += walks ? 1 : 2;
    QTRY_COMPARE(shownText(bar, "totallCount"), QString::number(mine));
    QCOMPARE(lists(), 0);

    // Off the home page too, for the operator: his total does not wait for
    // the next walk.
    QVERIFY(clickForPage(bar, "nextPageBt", AlarmList::Unhandled));
    ServerSetupSim::clearCalls();
    const QString entrance = raise(EntranceCamera, Entrance, start.addSecs(3700));
    const QString parking = raise(ParkingCamera, Parking, start.addSecs(3701));
    QVERIFY(noticesDelivered());
    // The others' next count catches up.
    mine += walks ? 1 : 2;
    if (walks)
        QTRY_COMPARE(shownText(bar, "totallCount"), QString::number(mine));
    QCOMPARE(lists(), 0);

    // Once the interval has passed, the next tick walks again, and finds
    // what the notices kept; Home walks at once.
    QSignalSpy total(AlarmConfigSignals::instance(), &AlarmConfigSignals::signalUnhandleAlarmNum);
    page.setTotalWalkIntervalMs(0);
    page.slotGetAlarmTotalCount();
    QVERIFY(total.wait(10000));
    QCOMPARE(shownText(bar, "totallCount"), QString::number(mine));
    QCOMPARE(lists(), walks ? 3 : 0);
    page.setTotalWalkIntervalMs(LatestAlarmCheckPage::TotalWalkIntervalMs);
    ServerSetupSim::clearCalls();
    QVERIFY(clickForPage(bar, "homePageBt", AlarmList::Unhandled));
    // The home page takes its first answer; the total walks all three.
    QTRY_COMPARE_WITH_TIMEOUT(lists(), walks ? 4 : 1, 10000);
    QCOMPARE(rowsOf(page.findChild<LatestAlarmTableWt *>()).first(), walks ? entrance : parking);
}

void tst_AlarmRightsServer::droppedNoticesWhileHiddenAskNoListUntilShown()
{
    QVERIFY(login(Login::Operator));
    UI_PARTS::ModalResponder responder;
    LatestAlarmCheckPage page;
    auto *bar = page.findChild<LatestAlarmPagingBrowseWt *>();
    AlarmConfigSignals *hub = AlarmConfigSignals::instance();
    hub->setNoticeCap(50);
    const auto restoreCap = qScopeGuard([hub] { hub->setNoticeCap(0); });
    QSignalSpy dropped(hub, &AlarmConfigSignals::signalNewAlarmsDropped);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("dropped \\d+ new")));
    // Sent without the event loop running in between: most are dropped. The
    // GUI thread takes none before the server has sent them all, however
    // slowly the server's thread runs.
    const TwoAreas stored =
        raiseInBothAreas(150, QDateTime::currentDateTime().addSecs(-3600), false);
    ServerSetupSim::waitIdle();
    QCOMPARE(hub->waitingNotices(), 50);
    QVERIFY(dropped.wait(10000));
    QVERIFY(noticesDelivered());
    ServerSetupSim::waitIdle();
    QCOMPARE(callsNamed("alarm getUnhandleAlarm"), 0);

    // Shown, the page reads the newest page and the total again.
    page.show();
    QTRY_COMPARE(rowsOf(page.findChild<LatestAlarmTableWt *>()),
                 newestFirst(stored.entrance).mid(0, 50));
    QTRY_COMPARE(shownText(bar, "totallCount"), QStringLiteral("150"));
}

void tst_AlarmRightsServer::historyAlarmListsCountsAndPagesOnlyTheRolesAlarms()
{
    QFETCH(Login, who);
    QVERIFY(login(who));
    UI_PARTS::ModalResponder responder;
    const TwoAreas stored = raiseInBothAreas(60, QDateTime::currentDateTime().addSecs(-7200), true);
    QVERIFY(noticesDelivered());
    const QStringList mine = operatorRow(who) ? newestFirst(stored.entrance) : newestFirst(stored);

    HistoryAlarmCheckPage page;
    page.show();
    // The search shows the first page and, soon after, the total.
    pageThrough(&page, "searchBt", AlarmList::History, mine);
    QCOMPARE(shownText(page.findChild<HistoryAlarmPagingBrowseWt *>(), "totallCount"),
             QString::number(mine.size()));
}

void tst_AlarmRightsServer::anotherAreasAlarmsAreNeitherHandledNorShielded()
{
    QFETCH(Login, who);
    QVERIFY(login(who));
    const QDateTime now = QDateTime::currentDateTime();
    AlarmHint entrance;
    entrance.alarmGuid = raise(EntranceCamera, Entrance, now);
    entrance.deviceId = QLatin1String(EntranceCamera);
    entrance.handleDescribe = QStringLiteral("seen");
    AlarmHint parking = entrance;
    parking.alarmGuid = raise(ParkingCamera, Parking, now.addSecs(1));
    parking.deviceId = QLatin1String(ParkingCamera);
    QVERIFY(noticesDelivered());
    ServerSetupSim::clearCalls();

    AlarmInteractionPort *port = AlarmInteractionPort::instance();
    AlarmHintList handled{entrance, parking};
    port->handleAlarms(handled);
    AlarmHint type = parking;
    type.deviceType = QStringLiteral("ipc");
    type.alarmType = QStringLiteral("VideoMotion");
    type.alarmSubType = QStringLiteral("MotionStart");
    AlarmHintList shielded{type};
    port->shieldAlarms(shielded);
    AlarmHintList deployed{type};
    port->deployAlarms(deployed);
    port->setDeviceControl({QLatin1String(ParkingCamera)}, QStringLiteral("00:00:00"),
                           QStringLiteral("23:59:59"));
    port->removeDeviceControl({QLatin1String(ParkingCamera)});
    port->queryDeviceControlState(QLatin1String(ParkingCamera));
    port->queryDeviceShieldAlarmTypes(QLatin1String(ParkingCamera));
    port->queryAreaDeployAlarmTypes(Parking);
    QVERIFY(alarmServerIdle());

    const bool mine = !operatorRow(who);
    QCOMPARE(handled.size(), mine ? 2 : 1);
    QCOMPARE(sent("alarm handleAlarm").size(), size_t(mine ? 2 : 1));
    QCOMPARE(shielded.size(), mine ? 1 : 0);
    QCOMPARE(deployed.size(), mine ? 1 : 0);
    for (const char *call :
         {"alarm undoDeviceAlarmType", "alarm openDeviceAlarmType", "alarm setDeviceControl",
          "alarm removeDeviceControl", "alarm getDeviceControlState",
          "alarm getDeviceAlarmTypeUndo", "alarm getDeviceAlarmTypeOpen"})
        QVERIFY2(sent(call).size() == size_t(mine ? 1 : 0), call);
    QCOMPARE(port->getAreaDeviceCount(Parking), mine ? 1 : 0);
    QCOMPARE(port->getAreaDeviceCount(Entrance), 1);
}

void tst_AlarmRightsServer::alarmSettingsListAndArmOnlyTheRolesAreas()
{
    QFETCH(Login, who);
    QVERIFY(login(who));
    UI_PARTS::ModalResponder responder;
    VideoAlarmConfigPage page;
    page.resize(1100, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTreeWidget *tree =
        page.findChild<AreaTreeForAlarmConfig *>(QStringLiteral("areaTreeWidget"))->getTreeWidget();
    QTRY_COMPARE(AreaRightsServer::shownTree(tree), operatorRow(who)
                                                        ? QStringLiteral("Entrance")
                                                        : QStringLiteral("Entrance Parking"));
    tree->setCurrentItem(nullptr);

    // Each listed area's device is armed (set under control) from its rows.
    auto *table = page.findChild<AlarmConfigTableWt *>();
    QStringList armed;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QSignalSpy types(AlarmConfigSignals::instance(),
                         &AlarmConfigSignals::signalDeviceAlarmTypeOpen);
        tree->setCurrentItem(tree->topLevelItem(i));
        QVERIFY(types.wait(10000));
        QTRY_VERIFY(table->rowCount() > 0);
        for (int row = 0; row < table->rowCount(); ++row)
            qobject_cast<QCheckBox *>(table->cellWidget(row, 0))->click();
        ServerSetupSim::clearCalls();
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("setCtrlBtn")),
                          Qt::LeftButton);
        for (const ServerSetupSim::Call &call : sent("alarm setDeviceControl"))
            armed << QString::fromStdString(call.args.at(0));
    }
    QCOMPARE(armed, camerasOf(who));
    QVERIFY(ServerSetupSim::deviceControl(EntranceCamera).controlled);
    QCOMPARE(ServerSetupSim::deviceControl(ParkingCamera).controlled, !operatorRow(who));
}

void tst_AlarmRightsServer::mapMarksOnlyTheRolesAlarmAreas()
{
    QFETCH(Login, who);
    QVERIFY(login(who));
    PELKO_ELECTRONICMAP_MODULE::EleMapServerSetup::instance()->loadServer();
    const int first = m_map.calls().size();
    UI_PARTS::ModalResponder responder;
    PELKO_ELECTRONICMAP_MODULE::ElectronicMapPreviewPage page;
    page.resize(900, 600);
    page.show();
    QTRY_VERIFY_WITH_TIMEOUT(page.markersLoaded(), 20000);
    const auto marked = [this](int from) {
        QStringList areas;
        const QStringList calls = m_map.calls();
        for (int i = from; i < calls.size(); ++i) {
            if (calls.at(i).contains(QLatin1String("\"markerAlarm\"")))
                areas << (calls.at(i).contains(Entrance) ? Entrance : Parking);
        }
        return areas;
    };
    // The counts asked when the markers came have been answered (no alarm).
    QTRY_COMPARE_WITH_TIMEOUT(
        m_map.calls().mid(first).filter(QStringLiteral("markerCancelAlarm")).size(),
        operatorRow(who) ? 1 : 2, 10000);
    const int before = m_map.calls().size();
    const QDateTime now = QDateTime::currentDateTime();
    raise(EntranceCamera, Entrance, now);
    raise(ParkingCamera, Parking, now.addSecs(1));
    QVERIFY(noticesDelivered());
    const QStringList expected =
        operatorRow(who) ? QStringList{Entrance} : QStringList{Entrance, Parking};
    QTRY_COMPARE(marked(before), expected);

    // Asked again, the counts mark the same areas.
    const int again = m_map.calls().size();
    PELKO_CONTACTBRIDGE::ContactSignals::instance()->sendGetAreaUnhandleAlarmCount(Entrance);
    PELKO_CONTACTBRIDGE::ContactSignals::instance()->sendGetAreaUnhandleAlarmCount(Parking);
    QVERIFY(alarmServerIdle());
    QTRY_COMPARE(marked(again), expected);
}

void tst_AlarmRightsServer::anAlarmHeldBackFromOneOperatorReachesAnother()
{
    // The operator's client drops the Parking alarm; the server keeps it for
    // the super user, whose lists find it.
    QVERIFY(login(Login::Operator));
    UI_PARTS::ModalResponder responder;
    const QDateTime now = QDateTime::currentDateTime();
    const QString parking = raise(ParkingCamera, Parking, now);
    QVERIFY(noticesDelivered());
    QVERIFY(windows()->dialogs().isEmpty());
    QVERIFY(m_server.loginAs(AreaRightsServer::SuperUser));
    LatestAlarmCheckPage page;
    auto *table = page.findChild<LatestAlarmTableWt *>();
    QSignalSpy border(AlarmConfigSignals::instance(),
                      &AlarmConfigSignals::signalUnhandleAlarmBorder);
    page.slotHomePageBtClicked(true);
    QVERIFY(border.wait(10000));
    QCOMPARE(table->getRowKeyValue(0), parking);
}

QTEST_MAIN(tst_AlarmRightsServer)
#include "tst_alarmrights_server.moc"
