/*
 * Tests the alarm request port against ServerSetupSim, a simulated server that records the calls
 * it gets. Many tests call a port method and compare the recorded arguments; those that need an
 * answer log in first and spy on AlarmConfigSignals or ContactSignals, where answers come out.
 * Port, hub and module config are single instances that outlive a test, so what one test leaves in
 * the port, such as its dictionary, is still there for the next, while init() resets the
 * simulation. The store filled in initTestCase() supplies the devices and areas that some requests
 * are built from.
 */
#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmmoduleconfig.h>
#include <Pelko_alarm/alarmserversetup.h>

#include "alarmlogin.h"
#include "alarmstore.h"

#include <Pelko_contactBridge/contactsignals.h>

#include <QtTest>

#include <cstring>
#include <functional>

using namespace PELKO_ALARM_MODULE;
using PELKO_CONTACTBRIDGE::ContactSignals;

namespace {

// The text has to match the pattern exactly; otherwise fromString() gives an invalid QDateTime,
// which the port sends as an empty time.
QDateTime at(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Fills just the two fields that the handling tests compare; without a describe text the record
// goes out with an empty one.
AlarmHint hint(const QString &guid, const QString &describe = QString())
{
    AlarmHint h;
    h.alarmGuid = guid;
    h.handleDescribe = describe;
    return h;
}

// Takes the fields in the order in which they appear in the recorded call, for example
// KX5|ipc|VideoMotion|MotionStart.
AlarmHint alarmType(const QString &device, const QString &kind, const QString &type,
                    const QString &subtype)
{
    AlarmHint h;
    h.deviceId = device;
    h.deviceType = kind;
    h.alarmType = type;
    h.alarmSubType = subtype;
    return h;
}

// An alarm of the gate camera, raised now.
ServerSetupSim::Alarm alarm(const char *type, const char *describe, const char *area)
{
    ServerSetupSim::Alarm a;
    a.deviceNo = "KX5";
    a.alarmType = type;
    a.describe = describe;
    a.areaGuid = area;
    return a;
}

// One row of the request table: send makes a single request, after which exactly one record named
// call with these args is expected. The port is passed in at the time of the call, so the table
// holds no pointer to an instance that may have been released.
struct Request
{
    const char *call; // as the call record names it
    std::function<void(AlarmInteractionPort *)> send;
    QString args; // "|" between them
};

// Every request the pages make, with what the library is sent.
const QList<Request> &requests()
{
    // Built on the first call and then kept, so references to its rows stay valid. In the paging
    // rows the last argument is the direction: 1 for the home page and for the previous page, 0
    // for the trailer page and for the next page.
    static const QList<Request> table = {
        {"alarm getUnhandleAlarmBorder",
         [](AlarmInteractionPort *p) { p->queryUnhandleAlarmHomePage(50); }, "50|1"},
        {"alarm getUnhandleAlarmBorder",
         [](AlarmInteractionPort *p) { p->queryUnhandleAlarmTrailerPage(50); }, "50|0"},
        {"alarm getUnhandleAlarmPage",
         [](AlarmInteractionPort *p) {
             // The port takes the guid before the time, but the call carries the time first.
             p->queryUnhandleAlarmPreviousPage(QStringLiteral("g1"), at("2024-03-01 08:15:00"), 50);
         },
         "2024-03-01 08:15:00|g1|50|1"},
        {"alarm getUnhandleAlarmPage",
         [](AlarmInteractionPort *p) {
             p->queryUnhandleAlarmNextPage(QStringLiteral("g9"), at("2024-03-01 23:59:59"), 50);
         },
         "2024-03-01 23:59:59|g9|50|0"},
        {"alarm getUnhandleAlarmPage",
         [](AlarmInteractionPort *p) {
             // An invalid time is sent as empty text, so the joined arguments begin with the
             // separator.
             p->queryUnhandleAlarmNextPage(QStringLiteral("g9"), QDateTime(), 50);
         },
         "|g9|50|0"},
        {"alarm getUnhandleAlarmNum", [](AlarmInteractionPort *p) { p->queryUnhandleAlarmNum(); },
         ""},
        {"alarm getHistoryAlarmNum",
         [](AlarmInteractionPort *p) {
             p->queryHistoryAlarmNum(at("2024-03-01 00:00:00"), at("2024-03-01 23:59:59"));
         },
         "2024-03-01 00:00:00|2024-03-01 23:59:59"},
        {"alarm getHistoryAlarmBorder",
         [](AlarmInteractionPort *p) {
             p->queryHistoryAlarmHomePage(at("2024-03-01 00:00:00"), at("2024-03-02 00:00:00"), 50);
         },
         "2024-03-01 00:00:00|2024-03-02 00:00:00|50|1"},
        {"alarm getHistoryAlarmBorder",
         [](AlarmInteractionPort *p) {
             p->queryHistoryAlarmTrailerPage(at("2024-03-01 00:00:00"), at("2024-03-02 00:00:00"),
                                             50);
         },
         "2024-03-01 00:00:00|2024-03-02 00:00:00|50|0"},
        {"alarm getHistoryAlarmPage",
         [](AlarmInteractionPort *p) {
             p->queryHistoryAlarmPreviousPage(QStringLiteral("h1"), at("2024-03-01 10:00:00"), 50);
         },
         "2024-03-01 10:00:00|h1|50|1"},
        {"alarm getHistoryAlarmPage",
         [](AlarmInteractionPort *p) {
             p->queryHistoryAlarmNextPage(QStringLiteral("h2"), at("2024-03-01 11:00:00"), 50);
         },
         "2024-03-01 11:00:00|h2|50|0"},
        {"alarm openDeviceAlarmType",
         [](AlarmInteractionPort *p) {
             AlarmHintList list = {alarmType(QStringLiteral("KX5"), QStringLiteral("ipc"),
                                             QStringLiteral("VideoMotion"),
                                             QStringLiteral("MotionStart"))};
             // The kind is taken from the hint here. The type queries below pass only KX5 and
             // still send ipc, the kind that belongs to a store device of type 3.
             p->deployAlarms(list);
         },
         "KX5|ipc|VideoMotion|MotionStart"},
        {"alarm undoDeviceAlarmType",
         [](AlarmInteractionPort *p) {
             AlarmHintList list = {alarmType(QStringLiteral("KX5"), QStringLiteral("ipc"),
                                             QStringLiteral("VideoLoss"),
                                             QStringLiteral("LossStart"))};
             p->shieldAlarms(list);
         },
         "KX5|ipc|VideoLoss|LossStart"},
        {"alarm getDeviceAlarmTypeOpen",
         [](AlarmInteractionPort *p) { p->queryDeviceDeployAlarmTypes(QStringLiteral("KX5")); },
         "KX5|ipc"},
        {"alarm getDeviceAlarmTypeUndo",
         [](AlarmInteractionPort *p) { p->queryDeviceShieldAlarmTypes(QStringLiteral("KX5")); },
         "KX5|ipc"},
        {"alarm setDeviceControl",
         [](AlarmInteractionPort *p) {
             p->setDeviceControl({QStringLiteral("KX5")}, QStringLiteral("00:00:00"),
                                 QStringLiteral("23:59:59"));
         },
         "KX5|00:00:00|23:59:59"},
        {"alarm removeDeviceControl",
         [](AlarmInteractionPort *p) { p->removeDeviceControl({QStringLiteral("KX5")}); }, "KX5"},
        {"alarm getDeviceControlState",
         [](AlarmInteractionPort *p) { p->queryDeviceControlState(QStringLiteral("KX5")); }, "KX5"},
        {"alarm getAreaUnhandleAlarmCount",
         [](AlarmInteractionPort *) {
             // This request enters through the bridge signal and ignores the pointer. The caller
             // still evaluates port() first, so a port exists to hear the signal.
             ContactSignals::instance()->sendGetAreaUnhandleAlarmCount(QStringLiteral("area-1"));
         },
         "area-1"},
    };
    return table;
}

} // namespace

// The request port over the server simulation, with the devices and areas in
// the data center on a local store.
class tst_AlarmInteractionPort : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void requestsCarryTheirArguments_data();
    void requestsCarryTheirArguments();
    void severalDevicesGetOneRequestEach();
    void areaAsksEachDeviceOnceInFirstChannelOrder();
    void handlingSendsOneZeroFilledRecordPerAlarm();
    void dictionaryChangesOnlyOnSuccess();
    void loginAsksForTheDictionary();
    void failedAreaCountStillReachesTheMap();
    void refusedDeviceControlIsDropped();
    void chineseHandlingComesBackIntactInTheHistory();
    void noAlarmReachesAPortReleasedWhileAlarmsArrive();

private:
    // Asks for the instance on each use instead of keeping a pointer, since one of the tests
    // releases the port and instance() then makes a new one.
    AlarmInteractionPort *port() { return AlarmInteractionPort::instance(); }
    AlarmConfigSignals *hub() { return AlarmConfigSignals::instance(); }

    AlarmStore m_store;
    // The ids that the store returned, used to name channels in addArea(); requests carry the
    // device numbers KX5 and KX6 instead.
    QString m_ipc;   // KX5, type 3, two channels
    QString m_other; // KX6, type 1, two channels
};

void tst_AlarmInteractionPort::initTestCase()
{
    QVERIFY(m_store.open());
    QVERIFY(m_store.wipe());
    m_ipc = m_store.addDevice(QStringLiteral("KX5"), QStringLiteral("Gate camera"), 3, 2);
    m_other = m_store.addDevice(QStringLiteral("KX6"), QStringLiteral("Yard card"), 1, 2);
    QVERIFY(!m_ipc.isEmpty() && !m_other.isEmpty());
    QVERIFY(!m_store.addAlarmServer(QStringLiteral("alarm"), QStringLiteral("10.0.0.5"), 9000)
                 .isEmpty());
    // The module keeps its alarm-to-record store under the current directory.
    QVERIFY(QDir::setCurrent(m_store.folder.path()));
    // Has to come after the change of directory, or the module would put that store wherever the
    // test was started.
    AlarmModuleConfig::instance();
}

void tst_AlarmInteractionPort::cleanupTestCase()
{
    // The module goes first, while the store it works on is still open.
    AlarmModuleConfig::release();
    m_store.close();
}

void tst_AlarmInteractionPort::init()
{
    // Runs before each data row too. Without it the second getUnhandleAlarmBorder row would find
    // the record of the first as well and fail its check for a single call.
    ServerSetupSim::reset();
}

void tst_AlarmInteractionPort::requestsCarryTheirArguments_data()
{
    // The data is an index into requests(). The row name begins with the same index because
    // several rows share a call name, as rows 0 and 1 do.
    QTest::addColumn<int>("row");
    for (int row = 0; row < requests().size(); ++row)
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(row).arg(requests()[row].call)))
            << row;
}

void tst_AlarmInteractionPort::requestsCarryTheirArguments()
{
    QFETCH(int, row);
    const Request &request = requests()[row];
    request.send(port());
    // Read straight after the send, with no event loop turn between, so the request has to reach
    // the simulation within the port's call.
    const auto sent = alarmCalls(request.call);
    QCOMPARE(sent.size(), size_t(1));
    QCOMPARE(joined(sent[0]), request.args);
}

void tst_AlarmInteractionPort::severalDevicesGetOneRequestEach()
{
    port()->setDeviceControl({QStringLiteral("KX5"), QStringLiteral("KX6")},
                             QStringLiteral("00:00:00"), QStringLiteral("23:59:59"));
    // The reverse order of the call above, which shows that requests follow the order of the list
    // passed in and not a fixed order of devices.
    port()->removeDeviceControl({QStringLiteral("KX6"), QStringLiteral("KX5")});
    AlarmHintList list = {alarmType(QStringLiteral("KX5"), QStringLiteral("ipc"),
                                    QStringLiteral("A"), QStringLiteral("a")),
                          alarmType(QStringLiteral("KX6"), QStringLiteral("card"),
                                    QStringLiteral("B"), QStringLiteral("b"))};
    port()->deployAlarms(list);

    const auto set = alarmCalls("alarm setDeviceControl");
    QCOMPARE(set.size(), size_t(2));
    QCOMPARE(joined(set[0]), QStringLiteral("KX5|00:00:00|23:59:59"));
    QCOMPARE(joined(set[1]), QStringLiteral("KX6|00:00:00|23:59:59"));
    const auto removed = alarmCalls("alarm removeDeviceControl");
    QCOMPARE(removed.size(), size_t(2));
    QCOMPARE(joined(removed[0]), QStringLiteral("KX6"));
    const auto deployed = alarmCalls("alarm openDeviceAlarmType");
    QCOMPARE(deployed.size(), size_t(2));
    // The second hint's own kind and types, so nothing of the first hint may leak into the second
    // request.
    QCOMPARE(joined(deployed[1]), QStringLiteral("KX6|card|B|b"));
}

void tst_AlarmInteractionPort::areaAsksEachDeviceOnceInFirstChannelOrder()
{
    // Four channels of two devices, the second device's first.
    const QString area = m_store.addArea({{m_other, 1}, {m_ipc, 1}, {m_other, 2}, {m_ipc, 2}});
    QVERIFY(!area.isEmpty());
    // Counts devices, not channels: the four channels belong to two devices.
    QCOMPARE(port()->getAreaDeviceCount(area), 2);

    port()->queryAreaDeployAlarmTypes(area);
    port()->queryAreaShieldAlarmTypes(area);
    const auto deploy = alarmCalls("alarm getDeviceAlarmTypeOpen");
    // KX6 comes first because the area's list starts with one of its channels. KX5 was added to
    // the store first, so going by store order would give the reverse.
    QCOMPARE(deploy.size(), size_t(2));
    // A device of type 1 is asked for with the empty kind.
    QCOMPARE(joined(deploy[0]), QStringLiteral("KX6|"));
    QCOMPARE(joined(deploy[1]), QStringLiteral("KX5|ipc"));
    const auto shield = alarmCalls("alarm getDeviceAlarmTypeUndo");
    QCOMPARE(shield.size(), size_t(2));
    QCOMPARE(joined(shield[0]), QStringLiteral("KX6|"));
    QCOMPARE(joined(shield[1]), QStringLiteral("KX5|ipc"));
}

void tst_AlarmInteractionPort::handlingSendsOneZeroFilledRecordPerAlarm()
{
    // 40 three-byte characters: more than the field holds.
    const QString longDescribe = QString(40, QChar(0x906E));
    // Three cases: texts that fit, a missing describe text, and a guid and a describe text that
    // are both too long for their fields.
    AlarmHintList alarms = {hint(QStringLiteral("g1"), QStringLiteral("checked")),
                            hint(QStringLiteral("g2")),
                            hint(QString(70, QLatin1Char('x')), longDescribe)};
    port()->handleAlarms(alarms);

    const auto sent = alarmCalls("alarm handleAlarm");
    // Handling is not batched: three alarms make three calls, each with one record, which the loop
    // checks.
    QCOMPARE(sent.size(), size_t(3));
    QStringList guids;
    for (const auto &call : sent) {
        const auto records = call.recordsAs<AlarmHandleInfo>();
        QCOMPARE(records.size(), size_t(1));
        const AlarmHandleInfo &record = records[0];
        // strnlen() stops at the end of the field, so a text without a closing zero gives the full
        // field size instead of a read past it. A length below the size then proves that the zero
        // is there.
        const size_t guidLength = strnlen(record.szAlarmGuid, sizeof record.szAlarmGuid);
        const size_t describeLength =
            strnlen(record.szHandleDescribe, sizeof record.szHandleDescribe);
        QVERIFY(guidLength < sizeof record.szAlarmGuid);
        QVERIFY(describeLength < sizeof record.szHandleDescribe);
        // Zero behind the texts.
        for (size_t i = guidLength; i < sizeof record.szAlarmGuid; ++i)
            QCOMPARE(int(record.szAlarmGuid[i]), 0);
        for (size_t i = describeLength; i < sizeof record.szHandleDescribe; ++i)
            QCOMPARE(int(record.szHandleDescribe[i]), 0);
        guids << QString::fromUtf8(record.szAlarmGuid, int(guidLength));
        // The guid has just been added, so the list's size is the number of the current record,
        // counted from 1.
        if (guids.size() == 1)
            QCOMPARE(QString::fromUtf8(record.szHandleDescribe), QStringLiteral("checked"));
        // The input is 40 * 3 = 120 bytes. 33 characters take 99 of them and a 34th would need
        // 102; a cut in the middle of it would leave a broken character at the end.
        if (guids.size() == 3)
            // Cut at a character boundary: 33 whole characters of 3 bytes.
            QCOMPARE(QString::fromUtf8(record.szHandleDescribe), longDescribe.left(33));
    }
    // The guid of 70 characters arrives with its first 63, followed by a zero.
    QCOMPARE(guids, (QStringList{QStringLiteral("g1"), QStringLiteral("g2"),
                                 QString(63, QLatin1Char('x'))}));
}

void tst_AlarmInteractionPort::dictionaryChangesOnlyOnSuccess()
{
    const QString code = QStringLiteral("CodeOnlyHere");
    // A code the dictionary doesn't hold is answered with the code itself and a fixed ending, not
    // with an empty name. That answer also shows below that an entry is gone.
    QCOMPARE(port()->getAlarmTypeName(code), code + QStringLiteral(" has no value"));

    // The slot is called directly, so no server or login takes part. The code appears twice in the
    // list, and the later entry has to win.
    port()->slotGetAlarmTypeDictComing(RET_OK, {{code, QStringLiteral("first")},
                                                {QStringLiteral("Other"), QStringLiteral("o")},
                                                {code, QStringLiteral("later wins")}});
    QCOMPARE(port()->getAlarmTypeName(code), QStringLiteral("later wins"));

    // With a result other than RET_OK the list that comes along is ignored and both earlier
    // entries stay.
    port()->slotGetAlarmTypeDictComing(ReturnCode(1), {{code, QStringLiteral("refused")}});
    QCOMPARE(port()->getAlarmTypeName(code), QStringLiteral("later wins"));
    QCOMPARE(port()->getAlarmTypeName(QStringLiteral("Other")), QStringLiteral("o"));

    // A successful answer replaces the whole dictionary.
    port()->slotGetAlarmTypeDictComing(RET_OK, {{QStringLiteral("Other"), QStringLiteral("new")}});
    QCOMPARE(port()->getAlarmTypeName(code), code + QStringLiteral(" has no value"));
}

void tst_AlarmInteractionPort::loginAsksForTheDictionary()
{
    // Set before the login, because the login itself triggers the request for the dictionary.
    ServerSetupSim::setAlarmTypeDict({{"VideoMotion", "移动侦测"}});
    QVERIFY(logInToAlarmServer());
    // The answer comes after the login has returned, so the name is polled for.
    QTRY_COMPARE(port()->getAlarmTypeName(QStringLiteral("VideoMotion")),
                 QStringLiteral("移动侦测"));
    QCOMPARE(alarmCalls("alarm getAlarmTypeDict").size(), size_t(1));

    // A failed login asks for nothing.
    ServerSetupSim::clearCalls();
    // The rule is asked about each call by name: the login fails with code 1, and a default Answer
    // leaves other calls as they are.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "alarm login" ? ServerSetupSim::Answer::fails(1) : ServerSetupSim::Answer();
    });
    QVERIFY(!logInToAlarmServer());
    // Waiting for the server and then running the event loop gives a wrongly sent request the time
    // to be recorded before the record is read as empty.
    QVERIFY(alarmServerIdle());
    QCoreApplication::processEvents();
    QVERIFY(alarmCalls("alarm getAlarmTypeDict").empty());
}

void tst_AlarmInteractionPort::failedAreaCountStillReachesTheMap()
{
    QVERIFY(logInToAlarmServer());
    // Gives the area at least one unhandled alarm, so that the 0 reported after the failure can't
    // be mistaken for its real count.
    ServerSetupSim::raiseAlarm(alarm("VideoMotion", "", "area-7"));
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "alarm getAreaUnhandleAlarmCount" ? ServerSetupSim::Answer::fails(1)
                                                         : ServerSetupSim::Answer();
    });
    // The same answer is watched in two places: the bridge signal that the map gets and the hub's
    // own signal, which also carries the result code.
    QSignalSpy map(ContactSignals::instance(), &ContactSignals::signalAreaUnhanleAlarmCountComing);
    QSignalSpy hubCount(hub(), &AlarmConfigSignals::signalAreaUnhandleAlarmCountComing);
    ContactSignals::instance()->sendGetAreaUnhandleAlarmCount(QStringLiteral("area-7"));

    QTRY_COMPARE(map.count(), 1);
    QCOMPARE(map.at(0).at(0).toString(), QStringLiteral("area-7"));
    // The failure reaches the map as a plain 0 for the area, while the hub passes on code 1.
    // Without that signal the map would get no answer for its request.
    QCOMPARE(map.at(0).at(1).toInt(), 0);
    QCOMPARE(hubCount.at(0).at(0).value<ReturnCode_t>(), ReturnCode(1));

    // Answered, the count is the area's.
    ServerSetupSim::setCallRule(nullptr);
    ContactSignals::instance()->sendGetAreaUnhandleAlarmCount(QStringLiteral("area-7"));
    QTRY_COMPARE(map.count(), 2);
    // Compared with the simulation's own count instead of a fixed number; the next check rules out
    // that both are 0.
    QCOMPARE(map.at(1).at(1).toInt(), ServerSetupSim::unhandledCount("area-7"));
    QVERIFY(map.at(1).at(1).toInt() >= 1);
}

void tst_AlarmInteractionPort::refusedDeviceControlIsDropped()
{
    QVERIFY(logInToAlarmServer());
    QSignalSpy state(hub(), &AlarmConfigSignals::signalGetDeviceControlState);
    // Refuses only the setting of device control, so the state query sent after it is still
    // answered.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "alarm setDeviceControl" ? ServerSetupSim::Answer::fails(1)
                                                : ServerSetupSim::Answer();
    });
    port()->setDeviceControl({QStringLiteral("KX5")}, QStringLiteral("00:00:00"),
                             QStringLiteral("23:59:59"));
    // Answered in order: the state asked after it arrives, the refusal does not.
    port()->queryDeviceControlState(QStringLiteral("KX6"));
    QTRY_COMPARE(state.count(), 1);
    // Had the refusal been passed on, it would have come first and this entry would name KX5.
    QCOMPARE(state.at(0).at(0).toString(), QStringLiteral("KX6"));

    ServerSetupSim::setCallRule(nullptr);
    port()->setDeviceControl({QStringLiteral("KX5")}, QStringLiteral("00:00:00"),
                             QStringLiteral("23:59:59"));
    QTRY_COMPARE(state.count(), 2);
    // An accepted setting reports on the same signal as a state query, with the device number and
    // true.
    QCOMPARE(state.at(1).at(0).toString(), QStringLiteral("KX5"));
    QCOMPARE(state.at(1).at(1).toBool(), true);
}

void tst_AlarmInteractionPort::chineseHandlingComesBackIntactInTheHistory()
{
    QVERIFY(logInToAlarmServer());
    // The query window runs from a minute before the alarm to a minute after the request, so that
    // the alarm falls inside it.
    const QDateTime begin = QDateTime::currentDateTime().addSecs(-60);
    const std::string guid = ServerSetupSim::raiseAlarm(alarm("VideoBlind", "镜头遮挡", "area-1"));
    const QString describe = QStringLiteral("已处理：现场确认，镜头被树枝遮挡");
    QSignalSpy done(hub(), &AlarmConfigSignals::signalAlarmHandleCompleteNotice);
    AlarmHintList alarms = {hint(QString::fromStdString(guid), describe)};
    port()->handleAlarms(alarms);
    // The history is asked for only after this notice, so that the handling is done by the time
    // the list is made.
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).value<AlarmHint>().alarmGuid, QString::fromStdString(guid));

    QSignalSpy history(hub(), &AlarmConfigSignals::signalHistoryAlarmBorder);
    port()->queryHistoryAlarmHomePage(begin, QDateTime::currentDateTime().addSecs(60), 50);
    QTRY_COMPARE(history.count(), 1);
    QCOMPARE(history.at(0).at(0).value<ReturnCode_t>(), RET_OK);
    const auto list = history.at(0).at(1).value<AlarmHintList>();
    // Looked up by guid, as the window may hold other alarms and the place in the list is not
    // fixed.
    const auto found = std::find_if(list.begin(), list.end(), [&](const AlarmHint &h) {
        return h.alarmGuid == QString::fromStdString(guid);
    });
    // Has to pass before the iterator is used; the end of the list may not be dereferenced.
    QVERIFY(found != list.end());
    QCOMPARE(found->handleDescribe, describe);
    QCOMPARE(found->alarmDescribe, QStringLiteral("镜头遮挡"));
    // The alarm was raised with the number KX5 alone; this is the name that the store has for that
    // device.
    QCOMPARE(found->deviceName, QStringLiteral("Gate camera"));
    // The test sets no handling time, so a valid one shows that it was filled in when the alarm
    // was handled.
    QVERIFY(found->handleTime.isValid());
}

// The port unregisters its callback object before it goes: released while the
// server raises alarms, it is never called again (the sanitizer build sees
// every read of it).
void tst_AlarmInteractionPort::noAlarmReachesAPortReleasedWhileAlarmsArrive()
{
    QVERIFY(logInToAlarmServer());
    QStringList arrived;
    // Context object of the connection. Declared after the list, it is destroyed first, which cuts
    // the connection before the list that the lambda writes to is gone.
    QObject receiver;
    connect(hub(), &AlarmConfigSignals::signalAlarmFromServer, &receiver,
            [&](const AlarmHint &alarm) { arrived << alarm.alarmGuid; });
    ServerSetupSim::startAlarms(1, {{"KX5", "area-1"}});
    // Waits until alarms are really flowing, so that the release below falls into a running stream
    // and not before its start.
    QTRY_VERIFY(arrived.size() >= 5);
    AlarmInteractionPort::release();
    // existing() looks without creating; instance() would make a new port here and spoil the rest
    // of the test.
    QVERIFY(!AlarmInteractionPort::existing());
    // Still raised, and sent to the request object, while the port goes.
    const int raised = int(ServerSetupSim::alarms().size());
    // Five more alarms have to be raised after the release, which gives a callback still
    // registered the chance to be called.
    QTRY_VERIFY(int(ServerSetupSim::alarms().size()) >= raised + 5);
    ServerSetupSim::stopAlarms();
    // Raised with the stream stopped and no port there. Its guid is known, so it can be looked for
    // in the list by itself.
    const std::string after = ServerSetupSim::raiseAlarm(alarm("VideoMotion", "late", "area-1"));
    // Both steps come before the check, so that an alarm still on its way through the server or
    // the event queue would have arrived.
    QVERIFY(alarmServerIdle());
    QCoreApplication::processEvents();
    QVERIFY(!arrived.contains(QString::fromStdString(after)));

    // A new port takes the alarms again.
    QVERIFY(AlarmInteractionPort::instance());
    // The connection made above belongs to the hub, not to the port, so it has outlived the
    // release and brings the new port's alarms without being made again.
    const std::string next = ServerSetupSim::raiseAlarm(alarm("VideoMotion", "next", "area-1"));
    QTRY_VERIFY(arrived.contains(QString::fromStdString(next)));
}

QTEST_MAIN(tst_AlarmInteractionPort)
#include "tst_alarminteractionport.moc"
