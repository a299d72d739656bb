/*
 * Plays the alarm library against the hub: the tests build raw records with put(), pass them to
 * the hub's send methods or to AlarmInteractionCallBack, and read what comes out as signals.
 * Delivery is queued to the GUI thread, so a test sets up its spies or slots, sends, and then has
 * to run the event loop before it checks anything. One store with a single device, KX5, lasts for
 * the whole run and supplies the device names. The hub is a shared instance too, so its look-up
 * and its cap are reset after each test. The last three tests send from a separate thread and
 * check order, memory trimming and the limit on the backlog.
 */
#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarminteractionport.h>

#include "alarmstore.h"

#include <Pelko_contactBridge/contactsignals.h>

#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using namespace PELKO_ALARM_MODULE;
using PELKO_CONTACTBRIDGE::ContactSignals;

namespace {

// Copies text into a record's field as the library may: without a terminator
// when it fills the field.
template <size_t Width> void put(char (&field)[Width], const QByteArray &text)
{
    // The whole field is cleared first, so shorter text ends in zeros whatever the record held
    // before. Longer text is cut at the width: 100 characters put into a field of 64 leave the
    // first 64 and no zero.
    std::memset(field, 0, Width);
    std::memcpy(field, text.constData(), std::min<size_t>(Width, size_t(text.size())));
}

AlarmInfo alarmRecord(const QByteArray &guid, const QByteArray &device, const QByteArray &time,
                      const QByteArray &area = "area-1", int areaCount = 1)
{
    AlarmInfo record;
    // Members that no put() below touches keep this non-zero byte, so code that relied on them
    // being zero would show up in a comparison.
    std::memset(&record, 0x5A, sizeof record); // no stray terminator in the fields
    put(record.szAlarmGuid, guid);
    put(record.szDeviceNo, device);
    put(record.szDeviceType, "ipc");
    put(record.szAlarmType, "VideoMotion");
    put(record.szAlarmSubType, "MotionStart");
    put(record.szAlarmDescribe, "motion at the gate");
    put(record.szAlarmTime, time);
    put(record.szAreaGuid, area);
    record.nAreaUnhandleCount = areaCount;
    return record;
}

// Describes an alarm that was already handled: it has a handler, a handling time and a handling
// text, but no area is set. Both times are fixed, because the history test compares against
// exactly these two values.
AlarmInfoInDB storedRecord(const QByteArray &guid, const QByteArray &handler,
                           const QByteArray &describe)
{
    AlarmInfoInDB record;
    std::memset(&record, 0, sizeof record);
    put(record.szAlarmGuid, guid);
    put(record.szDeviceNo, "KX5");
    put(record.szDeviceType, "dvr");
    put(record.szAlarmType, "VideoBlind");
    put(record.szAlarmSubType, "BlindStart");
    put(record.szAlarmDescribe, "covered");
    put(record.szAlarmTime, "2024-03-01 08:15:00");
    put(record.szHandler, handler);
    put(record.szHandleTime, "2024-03-01 09:30:05");
    put(record.szHandleDescribe, describe);
    return record;
}

// The resident set of this process.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // A status file that cannot be opened counts as 0, as does one without the line looked for.
    // Two such readings differ by 0, so the memory check then passes instead of failing on a
    // platform without /proc.
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Read in one go because files under /proc report a size of 0. For a line such as "VmRSS:
    // 5120 kB", mid(6) drops the label, trimming drops the padding and the first word gives 5120.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The sanitizers keep freed memory aside and pad every block: resident
// memory says nothing there.
constexpr bool underSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    // GCC sets this macro, while clang answers through __has_feature. That question sits in a
    // nested #if because a preprocessor that lacks it could not parse the call within the same
    // condition.
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// Gives an invalid QDateTime when the text does not fit the pattern, so a mistyped expectation
// shows up as an invalid time and not as an error here.
QDateTime at(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

// The hub: the library's records read field by field, copied and emitted on
// the GUI thread in arrival order, with the devices named from the data
// center (on a local store).
class tst_AlarmConfigSignals : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in the order of their declaration, with this one before all
    // tests and cleanupTestCase() after them.
    void initTestCase();
    void cleanupTestCase();
    // Runs after every test function and every data row, also when a check in it failed and
    // returned early.
    void cleanup();

    // The _data suffix ties this slot to the test of the same name, which then runs once for each
    // row.
    void newAlarmReadsEveryFieldBounded_data();
    void newAlarmReadsEveryFieldBounded();
    void historyRecordHoldsHandlerNotArea();
    void pagesCarryTheirAreaNotItsCount();
    void emptyPages_data();
    void emptyPages();
    void unknownDeviceStillReachesTheBridge();
    void deviceAlarmTypesGiveOneRowPerType();
    void dictionaryAnswerKeepsItsResult();
    void areaCountReachesTheBridgeWhateverTheResult();
    void callbackStormArrivesInOrderOnTheGuiThread();
    void storesFreedMemoryBackOnceAStormIsOver();
    void keepsItsBacklogWithinTheCapAndNeverDropsCompletions();

private:
    // Asked for at each use and not kept, since cleanupTestCase() releases the instance.
    AlarmConfigSignals *hub() { return AlarmConfigSignals::instance(); }
    AlarmStore m_store;
    // The guid that addDevice() returned. EditDevice() takes it in the storm test to rename the
    // device while alarms come in.
    QString m_deviceGuid;
};

// After the wipe KX5 is the only device added, so other numbers used in the tests, such as KX9 or
// NOSUCH, are expected to come back without a name. A failure here keeps the tests from running at
// all.
void tst_AlarmConfigSignals::initTestCase()
{
    QVERIFY(m_store.open());
    QVERIFY(m_store.wipe());
    m_deviceGuid = m_store.addDevice(QStringLiteral("KX5"), QStringLiteral("Gate camera"), 3);
    QVERIFY(!m_deviceGuid.isEmpty());
}

// The hub goes before the store closes, because its device names come from the data in that store.
void tst_AlarmConfigSignals::cleanupTestCase()
{
    AlarmConfigSignals::release();
    m_store.close();
}

void tst_AlarmConfigSignals::cleanup()
{
    // The storm test installs a look-up that captures its local variables by reference. Left in
    // place, it would be called by a later test after those variables are gone.
    hub()->setDeviceNameLookup(nullptr);
    // Takes back the cap of 2000 that the backlog test sets, even if that test stops halfway.
    hub()->setNoticeCap(0);
}

void tst_AlarmConfigSignals::newAlarmReadsEveryFieldBounded_data()
{
    // Values are matched to columns by order and type at run time. A plain literal is stored as a
    // QString, so the first three values of each row have to be wrapped in QByteArray.
    QTest::addColumn<QByteArray>("guid");
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<QByteArray>("time");
    QTest::addColumn<QString>("expectedGuid");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<QDateTime>("expectedTime");

    QTest::newRow("every field") << QByteArray("3f2a0000-0000-4000-8000-000000000001")
                                 << QByteArray("KX5") << QByteArray("2024-03-01 08:15:00")
                                 << "3f2a0000-0000-4000-8000-000000000001"
                                 << "Gate camera" << at("2024-03-01 08:15:00");
    // 64 bytes without a terminator: the device number right behind it is
    // not read into the guid.
    const QByteArray full(64, 'g');
    QTest::newRow("unterminated guid")
        << full << QByteArray("KX5") << QByteArray("2024-03-01 08:15:00") << QString(full)
        << "Gate camera" << at("2024-03-01 08:15:00");
    // No device has this number, so the expected name is empty, while the alarm itself must still
    // arrive with all 64 digits.
    QTest::newRow("unterminated device number")
        << QByteArray("g1") << QByteArray(64, '7') << QByteArray("2024-03-01 08:15:00") << "g1"
        << QString() << at("2024-03-01 08:15:00");
    // The "T" between date and time does not fit the pattern with a space. Only the time becomes
    // invalid; the guid, the name and the other fields are still expected.
    QTest::newRow("bad time") << QByteArray("g2") << QByteArray("KX5")
                              << QByteArray("2024-03-01T08:15:00") << "g2"
                              << "Gate camera" << QDateTime();
    // Digits fill the time field up to its end or up to 100 characters, and there are no
    // separators, so no date can be read from it.
    QTest::newRow("unterminated time")
        << QByteArray("g3") << QByteArray("KX5") << QByteArray(100, '2') << "g3"
        << "Gate camera" << QDateTime();
}

void tst_AlarmConfigSignals::newAlarmReadsEveryFieldBounded()
{
    QFETCH(QByteArray, guid);
    QFETCH(QByteArray, device);
    QFETCH(QByteArray, time);
    QFETCH(QString, expectedGuid);
    QFETCH(QString, expectedName);
    QFETCH(QDateTime, expectedTime);

    // Both spies must exist before the send, as a spy records only what is emitted after its
    // creation.
    QSignalSpy alarms(hub(), &AlarmConfigSignals::signalAlarmFromServer);
    QSignalSpy bridge(ContactSignals::instance(), &ContactSignals::signalAreaNewAlarmComing);
    // Each long field repeats a character of its own: "a" for the area here, "d" for the
    // description below. A read that ran past its field would bring in foreign characters and fail
    // the comparison.
    AlarmInfo record = alarmRecord(guid, device, time, QByteArray(64, 'a'), 7);
    put(record.szAlarmDescribe, QByteArray(100, 'd'));
    hub()->sendAlarmFromServer(&record);
    std::memset(&record, 0, sizeof record); // the library's record is gone after its call

    // Nothing has been delivered yet at this point. The macro runs the event loop until the queued
    // notice has come out, which is also after the record was cleared.
    QTRY_COMPARE(alarms.count(), 1);
    const auto hint = alarms.at(0).at(0).value<AlarmHint>();
    QCOMPARE(hint.alarmGuid, expectedGuid);
    QCOMPARE(hint.deviceId, QString::fromLatin1(device.left(64)));
    QCOMPARE(hint.deviceName, expectedName);
    QCOMPARE(hint.deviceType, QStringLiteral("ipc"));
    QCOMPARE(hint.alarmType, QStringLiteral("VideoMotion"));
    QCOMPARE(hint.alarmSubType, QStringLiteral("MotionStart"));
    QCOMPARE(hint.alarmDescribe, QString(100, QLatin1Char('d')));
    QCOMPARE(hint.alarmTime, expectedTime);
    // Checks validity on its own, so the rows with a bad time do not rest on how QDateTime
    // compares two invalid values.
    QCOMPARE(hint.alarmTime.isValid(), expectedTime.isValid());
    QCOMPARE(hint.areaGuid, QString(64, QLatin1Char('a')));
    QCOMPARE(hint.areaUnhandleCount, 7);
    // A new alarm has nobody who handled it, so these three must stay blank and must not pick up
    // bytes from elsewhere in the record.
    QVERIFY(hint.handler.isEmpty() && hint.handleDescribe.isEmpty() && !hint.handleTime.isValid());
    // Exactly one bridge call belongs to one alarm, carrying the area and its count of 7 as plain
    // arguments.
    QCOMPARE(bridge.count(), 1);
    QCOMPARE(bridge.at(0).at(0).toString(), QString(64, QLatin1Char('a')));
    QCOMPARE(bridge.at(0).at(1).toInt(), 7);
}

void tst_AlarmConfigSignals::historyRecordHoldsHandlerNotArea()
{
    QSignalSpy history(hub(), &AlarmConfigSignals::signalHistoryAlarmBorder);
    // The first record has short, terminated texts and the second fills its handler with 32 and
    // its description with 100 characters, so one call covers both ways a field can end. The
    // second also shows that the array is walked record by record.
    AlarmInfoInDB records[2] = {storedRecord("h1", "vqz", "已处理：镜头被遮挡"),
                                storedRecord("h2", QByteArray(32, 'u'), QByteArray(100, 'x'))};
    hub()->sendHistoryAlarmBorder(RET_OK, records, 2);

    QTRY_COMPARE(history.count(), 1);
    QCOMPARE(history.at(0).at(0).value<ReturnCode_t>(), RET_OK);
    const auto list = history.at(0).at(1).value<AlarmHintList>();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].alarmGuid, QStringLiteral("h1"));
    QCOMPARE(list[0].handler, QStringLiteral("vqz"));
    // A stored record is given no area, so the hint must leave it empty and the count at 0.
    QVERIFY(list[0].areaGuid.isEmpty());
    QCOMPARE(list[0].areaUnhandleCount, 0);
    QCOMPARE(list[0].handleTime, at("2024-03-01 09:30:05"));
    // The text goes in as the UTF-8 bytes of the source literal and must come back as the same
    // characters, so decoding the field as Latin-1 would fail here.
    QCOMPARE(list[0].handleDescribe, QStringLiteral("已处理：镜头被遮挡"));
    QCOMPARE(list[0].deviceName, QStringLiteral("Gate camera"));
    QCOMPARE(list[0].deviceType, QStringLiteral("dvr"));
    QCOMPARE(list[0].alarmTime, at("2024-03-01 08:15:00"));
    // Full fields end at their width.
    QCOMPARE(list[1].handler, QString(32, QLatin1Char('u')));
    QCOMPARE(list[1].handleDescribe, QString(100, QLatin1Char('x')));
}

void tst_AlarmConfigSignals::pagesCarryTheirAreaNotItsCount()
{
    QSignalSpy page(hub(), &AlarmConfigSignals::signalUnhandleAlarm);
    QSignalSpy border(hub(), &AlarmConfigSignals::signalUnhandleAlarmBorder);
    // The counts 4, 5 and 6 differ from each other and from 0, so a count that slipped into a row
    // would be noticed below. KX9 is not in the store, which gives one row without a name.
    AlarmInfo records[3] = {alarmRecord("p1", "KX5", "2024-03-01 08:00:00", "area-1", 4),
                            alarmRecord("p2", "KX9", "2024-03-01 08:00:01", "area-2", 5),
                            alarmRecord("p3", "KX5", "2024-03-01 08:00:02", "area-1", 6)};
    hub()->sendUnhandleAlarm(RET_OK, records, 3);
    // Sends the first two records of the same array with result code 1. Both the code and the
    // records must come through, so the result does not decide whether the page is delivered.
    hub()->sendUnhandleAlarmBorder(ReturnCode(1), records, 2);

    // Waits for the call that was sent last. Delivery keeps the order of the calls, so the other
    // page has arrived by then and its count can be checked without waiting.
    QTRY_COMPARE(border.count(), 1);
    QCOMPARE(page.count(), 1);
    const auto list = page.at(0).at(1).value<AlarmHintList>();
    QCOMPARE(list.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // For i = 1 this expects guid "p2" with "area-2"; rows 0 and 2 belong to "area-1".
        QCOMPARE(list[i].alarmGuid, QStringLiteral("p%1").arg(i + 1));
        // The area decides whose alarm it is.
        QCOMPARE(list[i].areaGuid, QStringLiteral("area-%1").arg(i == 1 ? 2 : 1));
        QCOMPARE(list[i].areaUnhandleCount, 0);
    }
    QCOMPARE(list[0].deviceName, QStringLiteral("Gate camera"));
    QCOMPARE(list[1].deviceName, QString());
    QCOMPARE(border.at(0).at(0).value<ReturnCode_t>(), ReturnCode(1));
    QCOMPARE(border.at(0).at(1).value<AlarmHintList>().size(), 2);
}

void tst_AlarmConfigSignals::emptyPages_data()
{
    QTest::addColumn<bool>("withRecords");
    QTest::addColumn<int>("count");
    // The first two rows pass a real array holding one record, so reading it despite a count of 0
    // or -3 would give a row too many. The last row passes a null array with a count of 5, which
    // must not be read at all.
    QTest::newRow("count 0") << true << 0;
    QTest::newRow("negative count") << true << -3;
    QTest::newRow("no array") << false << 5;
}

void tst_AlarmConfigSignals::emptyPages()
{
    QFETCH(bool, withRecords);
    QFETCH(int, count);
    QSignalSpy page(hub(), &AlarmConfigSignals::signalUnhandleAlarm);
    QSignalSpy history(hub(), &AlarmConfigSignals::signalHistoryAlarm);
    QSignalSpy types(hub(), &AlarmConfigSignals::signalDeviceAlarmTypeOpen);
    QSignalSpy dict(hub(), &AlarmConfigSignals::signalGetAlarmTypeDictComing);
    AlarmInfo alarms[1] = {alarmRecord("e1", "KX5", "2024-03-01 08:00:00")};
    AlarmInfoInDB stored[1] = {storedRecord("e2", "vqz", "done")};
    AlarmType alarmTypes[1] = {};
    Language entries[1] = {};
    // Each of the four calls must still produce its signal, just with an empty list: a caller
    // waiting for an answer gets one even when there is nothing in it.
    hub()->sendUnhandleAlarm(RET_OK, withRecords ? alarms : nullptr, count);
    hub()->sendHistoryAlarm(RET_OK, withRecords ? stored : nullptr, count);
    hub()->sendDeviceAlarmTypeOpen(RET_OK, "KX5", "ipc", withRecords ? alarmTypes : nullptr, count);
    hub()->sendAlarmTypeDict(ReturnCode(1), withRecords ? entries : nullptr, count);

    // The dictionary call was the last of the four, so its arrival means that the other three
    // signals are there to be read.
    QTRY_COMPARE(dict.count(), 1);
    QVERIFY(page.at(0).at(1).value<AlarmHintList>().isEmpty());
    QVERIFY(history.at(0).at(1).value<AlarmHintList>().isEmpty());
    // The device number comes from the call and not from a record, so it is reported even with no
    // rows.
    QCOMPARE(types.at(0).at(1).toString(), QStringLiteral("KX5"));
    QVERIFY(types.at(0).at(2).value<AlarmHintList>().isEmpty());
    QCOMPARE(dict.at(0).at(0).value<ReturnCode_t>(), ReturnCode(1));
    QVERIFY(dict.at(0).at(1).value<AlarmTypeDictList>().isEmpty());
}

void tst_AlarmConfigSignals::unknownDeviceStillReachesTheBridge()
{
    QSignalSpy done(hub(), &AlarmConfigSignals::signalAlarmHandleCompleteNotice);
    QSignalSpy bridge(ContactSignals::instance(),
                      &ContactSignals::signalAreaHandleAlarmCompleteComing);
    AlarmInfo record = alarmRecord("u1", "NOSUCH", "2024-03-01 08:00:00", "area-9", 12);
    hub()->sendAlarmHandleCompleteNotice(&record);

    // The bridge is told after the hub's own signal, so once its call has arrived the signal must
    // have been seen as well.
    QTRY_COMPARE(bridge.count(), 1);
    QCOMPARE(done.count(), 1);
    const auto hint = done.at(0).at(0).value<AlarmHint>();
    QCOMPARE(hint.deviceId, QStringLiteral("NOSUCH"));
    QVERIFY(hint.deviceName.isEmpty());
    QCOMPARE(bridge.at(0).at(0).toString(), QStringLiteral("area-9"));
    QCOMPARE(bridge.at(0).at(1).toInt(), 12);
}

void tst_AlarmConfigSignals::deviceAlarmTypesGiveOneRowPerType()
{
    QSignalSpy open(hub(), &AlarmConfigSignals::signalDeviceAlarmTypeOpen);
    QSignalSpy undo(hub(), &AlarmConfigSignals::signalDeviceAlarmTypeUndo);
    QSignalSpy total(hub(), &AlarmConfigSignals::signalDeviceAlarmTypeTotal);
    AlarmType types[2];
    put(types[0].szAlarmType, "VideoMotion");
    put(types[0].szAlarmSubType, "MotionStart");
    // Takes up 100 characters, and the sub type put next must not run into it when the row is
    // read.
    put(types[1].szAlarmType, QByteArray(100, 't'));
    put(types[1].szAlarmSubType, "LossStart");
    hub()->sendDeviceAlarmTypeOpen(RET_OK, "KX5", "ipc", types, 2);
    hub()->sendDeviceAlarmTypeUndo(ReturnCode(1), "KX5", "ipc", types, 1);
    // This request names only a device type, so there is no device number to pass on.
    hub()->sendDeviceAlarmTypeTotal(RET_OK, "nvr", types, 2);

    QTRY_COMPARE(total.count(), 1);
    QCOMPARE(open.at(0).at(1).toString(), QStringLiteral("KX5"));
    const auto rows = open.at(0).at(2).value<AlarmHintList>();
    QCOMPARE(rows.size(), 2);
    // Device number, type and name come from the call and the look-up, not from the type entries,
    // and are repeated in each row. The entries say nothing about the control state, which is
    // therefore "unknown".
    for (const AlarmHint &row : rows) {
        QCOMPARE(row.deviceId, QStringLiteral("KX5"));
        QCOMPARE(row.deviceName, QStringLiteral("Gate camera"));
        QCOMPARE(row.deviceType, QStringLiteral("ipc"));
        QCOMPARE(row.controlState, QStringLiteral("unknown"));
    }
    QCOMPARE(rows[0].alarmType, QStringLiteral("VideoMotion"));
    QCOMPARE(rows[0].alarmSubType, QStringLiteral("MotionStart"));
    QCOMPARE(rows[1].alarmType, QString(100, QLatin1Char('t')));
    QCOMPARE(rows[1].alarmSubType, QStringLiteral("LossStart"));

    QCOMPARE(undo.at(0).at(0).value<ReturnCode_t>(), ReturnCode(1));
    QCOMPARE(undo.at(0).at(1).toString(), QStringLiteral("KX5"));
    QCOMPARE(undo.at(0).at(2).value<AlarmHintList>().size(), 1);

    // The list is the second argument here and not the third as in the two signals above, because
    // this signal carries no device number.
    const auto kinds = total.at(0).at(1).value<AlarmHintList>();
    QCOMPARE(kinds.size(), 2);
    QVERIFY(kinds[0].deviceId.isEmpty() && kinds[0].deviceName.isEmpty());
    QCOMPARE(kinds[0].deviceType, QStringLiteral("nvr"));
}

void tst_AlarmConfigSignals::dictionaryAnswerKeepsItsResult()
{
    QSignalSpy dict(hub(), &AlarmConfigSignals::signalGetAlarmTypeDictComing);
    Language entries[2];
    put(entries[0].szCode, "VideoMotion");
    put(entries[0].szName, "移动侦测");
    // Two full texts of 100 characters with different letters: code and name must each stop at
    // their own end.
    put(entries[1].szCode, QByteArray(100, 'c'));
    put(entries[1].szName, QByteArray(100, 'n'));
    hub()->sendAlarmTypeDict(RET_OK, entries, 2);

    QTRY_COMPARE(dict.count(), 1);
    const auto list = dict.at(0).at(1).value<AlarmTypeDictList>();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].typeCode, QStringLiteral("VideoMotion"));
    QCOMPARE(list[0].typeName, QStringLiteral("移动侦测"));
    QCOMPARE(list[1].typeCode, QString(100, QLatin1Char('c')));
    QCOMPARE(list[1].typeName, QString(100, QLatin1Char('n')));
}

void tst_AlarmConfigSignals::areaCountReachesTheBridgeWhateverTheResult()
{
    QSignalSpy counts(hub(), &AlarmConfigSignals::signalAreaUnhandleAlarmCountComing);
    QSignalSpy bridge(ContactSignals::instance(),
                      &ContactSignals::signalAreaUnhanleAlarmCountComing);
    QByteArray area("area-3");
    hub()->sendAreaUnhandleAlarmCountComing(ReturnCode(1), area.constData(), 4);
    // Fill overwrites the very bytes that were passed, as nobody shares this array. Had the hub
    // kept only the pointer, the area would come out empty instead of "area-3".
    area.fill('\0'); // the library's text is gone after its call

    QTRY_COMPARE(bridge.count(), 1);
    QCOMPARE(bridge.at(0).at(0).toString(), QStringLiteral("area-3"));
    QCOMPARE(bridge.at(0).at(1).toInt(), 4);
    // The result code goes to the hub's signal only; the bridge receives just the area and the
    // count.
    QCOMPARE(counts.at(0).at(0).value<ReturnCode_t>(), ReturnCode(1));
    QCOMPARE(counts.at(0).at(1).toString(), QStringLiteral("area-3"));
}

// Library threads call back while the GUI thread changes the device in the
// data center: the callbacks only copy and queue, every signal and bridge call
// comes on the GUI thread in the order the callbacks ran, and every device
// name look-up runs there.
void tst_AlarmConfigSignals::callbackStormArrivesInOrderOnTheGuiThread()
{
    // The library thread makes at least 600 rounds and goes on until 30 edits have been made, but
    // stops at 20000 so that a slow or refused edit cannot keep it running for ever.
    constexpr int MinRounds = 600;
    constexpr int MinEdits = 30;
    constexpr int MaxRounds = 20000;
    QThread *gui = QThread::currentThread();
    QStringList arrived;
    QList<QThread *> threads;
    const QStringList names = {QStringLiteral("Gate camera"), QStringLiteral("Gate camera B")};
    // Does an ordinary look-up in the data center and also notes the thread it runs on, so
    // look-ups are covered by the thread check at the end.
    hub()->setDeviceNameLookup([&](const QString &deviceId) {
        threads << QThread::currentThread();
        return DATACore::UserManagerCore::instance()->getDeviceInfoByDeviceID(deviceId).name;
    });
    auto note = [&](const QString &line) {
        threads << QThread::currentThread();
        arrived << line;
    };
    // Either name is right, because an edit may fall before or after the look-up. Any other name
    // adds an extra line to the arrivals, which makes the final comparison fail.
    auto checkName = [&](const AlarmHint &hint) {
        if (!names.contains(hint.deviceName))
            arrived << QStringLiteral("bad name ") + hint.deviceName;
    };
    // Declared after the variables that the slots capture, so it is destroyed first and takes its
    // connections with it before those variables go.
    QObject receiver;
    // A direct connection runs the slot in the thread that emits. An automatic one would queue a
    // signal emitted elsewhere over to the GUI thread and so hide the wrong thread.
    connect(
        hub(), &AlarmConfigSignals::signalAlarmFromServer, &receiver,
        [&](const AlarmHint &hint) {
            checkName(hint);
            note(QStringLiteral("new ") + hint.alarmGuid);
        },
        Qt::DirectConnection);
    connect(
        hub(), &AlarmConfigSignals::signalAlarmHandleCompleteNotice, &receiver,
        [&](const AlarmHint &hint) {
            checkName(hint);
            note(QStringLiteral("done ") + hint.alarmGuid);
        },
        Qt::DirectConnection);
    connect(
        hub(), &AlarmConfigSignals::signalUnhandleAlarm, &receiver,
        [&](ReturnCode_t, const AlarmHintList &list) {
            for (const AlarmHint &hint : list)
                checkName(hint);
            // value() gives an empty hint for a missing entry, so a page that is too short shows
            // up as a wrong line and not as an access out of range.
            note(QStringLiteral("page ") + list.value(0).alarmGuid + QLatin1Char(',') +
                 list.value(1).alarmGuid);
        },
        Qt::DirectConnection);
    connect(
        ContactSignals::instance(), &ContactSignals::signalAreaNewAlarmComing, &receiver,
        [&](const QString &area, int count) {
            note(QStringLiteral("map new %1 %2").arg(area).arg(count));
        },
        Qt::DirectConnection);
    connect(
        ContactSignals::instance(), &ContactSignals::signalAreaHandleAlarmCompleteComing, &receiver,
        [&](const QString &area, int count) {
            note(QStringLiteral("map done %1 %2").arg(area).arg(count));
        },
        Qt::DirectConnection);

    // The library keeps calling back until the GUI thread has changed the
    // device a number of times, so the two overlap however the threads run.
    std::atomic<int> edits{0};
    std::atomic<int> rounds{0};
    std::atomic<bool> finished{false};
    std::thread library([&] {
        AlarmInteractionCallBack callBack;
        // With 12 edits made after 600 rounds, for example, the loop goes on until the 30th edit.
        // The round number is part of every guid, which makes any swap or loss visible.
        for (int i = 0; i < MinRounds || (edits < MinEdits && i < MaxRounds); ++i) {
            const QByteArray n = QByteArray::number(i);
            AlarmInfo records[2] = {alarmRecord("a" + n, "KX5", "2024-03-01 08:00:00", "area-1", i),
                                    alarmRecord("p" + n + "-1", "KX5", "2024-03-01 08:00:00")};
            if (i % 3 == 0) {
                callBack.onAlarmFromServer(&records[0]);
            } else if (i % 3 == 1) {
                callBack.onAlarmHandleCompleteNotice(&records[0]);
            } else {
                // Renames the first record for use as a page entry: round 5 sends "p5-0" and
                // "p5-1" in one call.
                put(records[0].szAlarmGuid, "p" + n + "-0");
                callBack.onUnhandleAlarm(RET_OK, records, 2);
            }
            // The library reuses its records once the callback returned.
            std::memset(records, 0xEE, sizeof records);
            // Written after the callback has returned, so the number covers only rounds that were
            // really sent.
            rounds = i + 1;
        }
        finished = true;
    });

    // Each change runs the store's wait, which also delivers the queued answers.
    auto *core = DATACore::UserManagerCore::instance();
    bool refused = false;
    // Renames the device back and forth: with 0 edits made it takes names[1], with 1 edit
    // names[0]. A refused edit ends the loop, and the library thread then stops at its upper
    // limit.
    while (!finished && !refused) {
        refused = !core->EditDevice(m_deviceGuid, QStringLiteral("KX5"), names[(edits + 1) % 2],
                                    QStringLiteral("admin"), QStringLiteral("devpw"),
                                    QStringLiteral("10.1.0.1"), 8000);
        ++edits;
    }
    // Joined before the next check, because a failing QVERIFY returns from the function, and
    // destroying a thread that is still joinable ends the whole program.
    library.join();
    QVERIFY(!refused);

    QStringList expected;
    // Rebuilds the sequence from the number of rounds. Round 3 gives "new a3" and then "map new
    // area-1 3", round 4 the same pair for a completion, and round 5 the single line "page
    // p5-0,p5-1", since pages make no bridge call.
    for (int i = 0; i < rounds; ++i) {
        const QString n = QString::number(i);
        switch (i % 3) {
        case 0:
            expected << QStringLiteral("new a") + n << QStringLiteral("map new area-1 ") + n;
            break;
        case 1:
            expected << QStringLiteral("done a") + n << QStringLiteral("map done area-1 ") + n;
            break;
        default:
            expected << QStringLiteral("page p%1-0,p%1-1").arg(n);
        }
    }
    QTRY_COMPARE(arrived.size(), expected.size());

    QCOMPARE(arrived, expected);
    // The overlap with the edits is proved by 30 of them, or else the library used up all its
    // rounds.
    QVERIFY(edits >= MinEdits || rounds == MaxRounds);
    // Without an entry the loop below would check nothing and pass.
    QVERIFY(!threads.isEmpty());
    for (QThread *thread : threads)
        QCOMPARE(thread, gui);
    // After an odd number of edits the store holds "Gate camera B". This puts back the name that
    // initTestCase() gave the device.
    QVERIFY(core->EditDevice(m_deviceGuid, QStringLiteral("KX5"), names[0], QStringLiteral("admin"),
                             QStringLiteral("devpw"), QStringLiteral("10.1.0.1"), 8000));
}

// A thousand notices or more make a storm: a second after its last one the
// hub hands the freed memory back, once; fewer notices, or pages, do not.
void tst_AlarmConfigSignals::storesFreedMemoryBackOnceAStormIsOver()
{
    // The timer is not reached through a hub method but found by its object name, so the name set
    // in the hub and this text must stay the same.
    auto *trim = hub()->findChild<QTimer *>(QStringLiteral("memoryTrimTimer"));
    QVERIFY(trim);
    int delivered = 0;
    QObject receiver;
    connect(hub(), &AlarmConfigSignals::signalAlarmFromServer, &receiver, [&] { ++delivered; });
    connect(hub(), &AlarmConfigSignals::signalAlarmHandleCompleteNotice, &receiver,
            [&] { ++delivered; });
    // Sends from another thread, alternating new alarms and completions, so 1000 notices are 500
    // of each and both kinds count towards a storm.
    const auto notices = [&](int count) {
        std::thread library([count] {
            AlarmInteractionCallBack callBack;
            for (int i = 0; i < count; ++i) {
                AlarmInfo record =
                    alarmRecord("s" + QByteArray::number(i), "KX5", "2024-03-01 08:00:00");
                if (i % 2)
                    callBack.onAlarmHandleCompleteNotice(&record);
                else
                    callBack.onAlarmFromServer(&record);
            }
        });
        // The join runs no event loop, so none of the new notices has been delivered when the
        // counter is set to 0 on the next line.
        library.join();
        delivered = 0;
        QTRY_COMPARE(delivered, count);
    };
    // From a known count: whatever earlier tests left, a storm ends it.
    notices(1000);
    QVERIFY(trim->isActive());
    // The trim comes about a second after the last notice, and five seconds leave room for a slow
    // machine. From here the hub counts from 0, which makes the exact limits below meaningful.
    QTRY_VERIFY_WITH_TIMEOUT(!trim->isActive(), 5000);

    // Pages are no storm, however long.
    std::vector<AlarmInfo> page(2000, alarmRecord("p", "KX5", "2024-03-01 08:00:00"));
    AlarmInteractionCallBack().onUnhandleAlarm(RET_OK, page.data(), int(page.size()));
    // Created after the call and still in time, as the page is only queued until wait() runs the
    // event loop.
    QSignalSpy pages(hub(), &AlarmConfigSignals::signalUnhandleAlarm);
    QVERIFY(pages.wait());
    QVERIFY(!trim->isActive());

    notices(999);
    QVERIFY(!trim->isActive());
    notices(1); // the thousandth
    QVERIFY(trim->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!trim->isActive(), 5000);
    // Counted afresh after each trim.
    notices(999);
    // If the trim had not reset the count, these 999 would come on top of the earlier 1000 and
    // start the timer.
    QVERIFY(!trim->isActive());
    notices(1);
    QVERIFY(trim->isActive());
}

// The GUI thread held up while the library sends 40,000 new alarms and then
// 100 completions: only the cap's worth of news waits (in memory as well),
// every completion arrives, and the rest is counted, logged once the backlog
// has drained and reported to the lists.
void tst_AlarmConfigSignals::keepsItsBacklogWithinTheCapAndNeverDropsCompletions()
{
    constexpr int Cap = 2000;
    constexpr int News = 40000;
    constexpr int Completions = 100;
    hub()->setNoticeCap(Cap);
    QCoreApplication::processEvents(); // nothing of earlier cases waits
    QCOMPARE(hub()->waitingNotices(), 0);
    int arrived = 0;
    QStringList completed;
    QObject receiver;
    connect(hub(), &AlarmConfigSignals::signalAlarmFromServer, &receiver, [&] { ++arrived; });
    connect(hub(), &AlarmConfigSignals::signalAlarmHandleCompleteNotice, &receiver,
            [&](const AlarmHint &hint) { completed << hint.alarmGuid; });
    // Records the hub's report on what it discarded, which is expected once for the whole burst
    // and not once for each alarm.
    QSignalSpy dropped(hub(), &AlarmConfigSignals::signalNewAlarmsDropped);

    // Taken just before the burst, so memory used by earlier tests does not enter the difference.
    const long before = residentKiB();
    std::thread library([] {
        AlarmInteractionCallBack callBack;
        for (int i = 0; i < News; ++i) {
            AlarmInfo record =
                alarmRecord("n" + QByteArray::number(i), "KX5", "2024-03-01 08:00:00");
            callBack.onAlarmFromServer(&record);
        }
        for (int i = 0; i < Completions; ++i) {
            AlarmInfo record =
                alarmRecord("n" + QByteArray::number(i), "KX5", "2024-03-01 08:00:00");
            callBack.onAlarmHandleCompleteNotice(&record);
        }
    });
    library.join();
    // 2000 alarms and 100 completions make 2100 waiting notices: completions come on top of the
    // cap and take no alarm's place. No event loop has run since the thread started, so none of
    // them has been delivered yet.
    QCOMPARE(hub()->waitingNotices(), Cap + Completions);
    // About a kilobyte a waiting notice: 40,000 would take some 40 MiB.
    if (!underSanitizer())
        QVERIFY2(residentKiB() - before < 16 * 1024,
                 qPrintable(QStringLiteral("%1 KiB").arg(residentKiB() - before)));

    // Has to be announced before the event loop runs, because the warning is logged while the
    // backlog drains. The test also fails if it never comes. The numbers are 40000 - 2000 = 38000
    // dropped while 2000 waited.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("dropped %1 new alarm notices while %2 "
                                                           "waited")
                                                .arg(News - Cap)
                                                .arg(Cap)));
    QVERIFY(dropped.wait(10000));
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(dropped.at(0).at(0).toInt(), News - Cap);
    // Compared without waiting again: by the time the drop is reported, everything that was kept
    // must have been delivered.
    QCOMPARE(arrived, Cap);
    QCOMPARE(completed.size(), Completions);
    // The last completion sent was "n99". With the size of 100 checked above, this shows that the
    // end of the burst was not the part cut off.
    QCOMPARE(completed.last(), QStringLiteral("n%1").arg(Completions - 1));
    QCOMPARE(hub()->waitingNotices(), 0);

    // Counted afresh: a backlog within the cap drops nothing.
    AlarmInfo record = alarmRecord("late", "KX5", "2024-03-01 08:00:00");
    AlarmInteractionCallBack().onAlarmFromServer(&record);
    QTRY_COMPARE(arrived, Cap + 1);
    // Still the one report from before, so the late alarm has caused no second one.
    QCOMPARE(dropped.count(), 1);
}

// Supplies main() with an application object, which the queued delivery and the timers need. The
// moc output is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(tst_AlarmConfigSignals)
#include "tst_alarmconfigsignals.moc"
