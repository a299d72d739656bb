/*
 * Carries the alarm library's answers and notices from its threads to the GUI thread. A send
 * method turns the library's records into values of its own, then posts work that applies the
 * operator's scope where it matters, looks up device names and emits a Qt signal. New alarms first
 * take a place in a capped count of waiting notices, so that a burst of them cannot flood the
 * event queue; the number dropped is reported once the backlog is gone. Pages of the alarm lists
 * are offered to the interaction port first, which may take them for its pager.
 */
#include <Pelko_alarm/alarmconfigsignals.h>

#include "alarmrecords_p.h"
#include "alarmscope_p.h"

#include <Pelko_alarm/alarminteractionport.h>

#include <Pelko_commonUseLib/modulesingleton.h>
#include <Pelko_contactBridge/contactsignals.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QLoggingCategory>
#include <QMetaObject>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <utility>

Q_LOGGING_CATEGORY(lcAlarmHub, "pelko.alarm.hub")

namespace PELKO_ALARM_MODULE {

namespace {

COMMONUSELIB::ModuleSingleton<AlarmConfigSignals> s_instance;

// The default lookup: the name field of the data centre's record for this device number.
QString dataCenterDeviceName(const QString &deviceId)
{
    return DATACore::UserManagerCore::instance()->getDeviceInfoByDeviceID(deviceId).name;
}

// Notices that make a storm, and the quiet after its last one.
constexpr int StormNotices = 1000;
constexpr int TrimDelayMs = 1000;

// Hands the free pages of every heap back to the system.
void trimFreeMemory()
{
#ifdef __GLIBC__
    // A glibc call; built against another C library, the function does nothing.
    malloc_trim(0);
#endif
}

PELKO_CONTACTBRIDGE::ContactSignals *bridge()
{
    return PELKO_CONTACTBRIDGE::ContactSignals::instance();
}

} // namespace

AlarmConfigSignals *AlarmConfigSignals::instance()
{
    return s_instance.instance([](QObject *parent) { return new AlarmConfigSignals(parent); });
}

void AlarmConfigSignals::release()
{
    s_instance.release();
}

// The timer is a child of the hub and lives in its thread, so it may be started from posted work
// but not straight from a library callback.
AlarmConfigSignals::AlarmConfigSignals(QObject *parent)
    : QObject(parent), m_deviceName(&dataCenterDeviceName), m_trimTimer(new QTimer(this))
{
    m_trimTimer->setObjectName(QStringLiteral("memoryTrimTimer"));
    m_trimTimer->setSingleShot(true);
    m_trimTimer->setInterval(TrimDelayMs);
    // The count starts again here and not when the timer starts, so while a storm lasts each
    // further notice still finds the count at or above StormNotices and pushes the trim back.
    connect(m_trimTimer, &QTimer::timeout, this, [this] {
        m_noticesSinceTrim = 0;
        trimFreeMemory();
    });
    // By the names the module's records go by, and as the signals spell them.
    qRegisterMetaType<AlarmHint>("AlarmHint");
    qRegisterMetaType<AlarmHintList>("AlarmHintList");
    qRegisterMetaType<AlarmTypeDict>("AlarmTypeDict");
    qRegisterMetaType<AlarmTypeDictList>("AlarmTypeDictList");
    // The same list types again under their qualified names: where Qt looks up an argument type by
    // its name, each spelling needs its own registration.
    qRegisterMetaType<AlarmHintList>("PELKO_ALARM_MODULE::AlarmHintList");
    qRegisterMetaType<AlarmTypeDictList>("PELKO_ALARM_MODULE::AlarmTypeDictList");
    // The enumerations the signals carry; the workspace registers them too,
    // but the module comes first at start-up.
    COMMONUSELIB::registerServerSetupMetaTypes();
}

// Runs the work later in the hub's own thread, in the order posted, even when the caller is
// already on that thread. The work outlives the call, so it must capture values and not the
// library's pointers. Work still queued when the hub is destroyed does not run.
template <typename Work> void AlarmConfigSignals::post(Work &&work)
{
    QMetaObject::invokeMethod(this, std::forward<Work>(work), Qt::QueuedConnection);
}

// An empty function brings back the data centre lookup, so m_deviceName can be called without a
// test. Posted work reads it without a lock, so set it from the hub's thread.
void AlarmConfigSignals::setDeviceNameLookup(DeviceNameLookup lookup)
{
    m_deviceName = lookup ? std::move(lookup) : DeviceNameLookup(&dataCenterDeviceName);
}

// A hint without a device number keeps the name it came with; otherwise the name is overwritten
// with what the lookup gives.
void AlarmConfigSignals::nameDevice(AlarmHint &hint) const
{
    if (!hint.deviceId.isEmpty())
        hint.deviceName = m_deviceName(hint.deviceId);
}

void AlarmConfigSignals::nameDevices(AlarmHintList &list) const
{
    for (AlarmHint &hint : list)
        nameDevice(hint);
}

void AlarmConfigSignals::sendAlarmServerConnectResult(ConnType result)
{
    post([this, result] { emit signalAlarmServerConnectResult(result); });
}

void AlarmConfigSignals::sendAlarmServerLoginStatus(ReturnCode result)
{
    post([this, result] { emit signalAlarmServerLoginResult(result); });
}

void AlarmConfigSignals::setNoticeCap(int cap)
{
    // Zero or a negative cap means the default, NoticeCap; a cap of 0 would refuse every new
    // alarm.
    m_noticeCap = cap > 0 ? cap : NoticeCap;
}

// Takes a place in the count and tells whether the notice may be posted. After true the caller
// must post one, since its delivery gives the place back; after false the place is already
// returned.
bool AlarmConfigSignals::admitNewAlarm()
{
    // The place is taken before the test, so two threads cannot both get the last one. fetch_add
    // gives the count before the addition: with a cap of 3, callers that see 0, 1 and 2 pass and
    // the one that sees 3 is refused.
    if (m_waitingNotices.fetch_add(1) < m_noticeCap.load())
        return true;
    // Counted before the notice leaves the count, so the GUI thread finds it
    // when it sees the backlog gone.
    m_droppedNotices.fetch_add(1);
    // An old value of 1 means the count is now 0: no delivery is left that would report this drop,
    // so the report is posted from here.
    if (m_waitingNotices.fetch_sub(1) == 1)
        post([this] { reportDroppedNotices(); }); // the GUI thread took the rest meanwhile
    return false;
}

// Shared path of new and handled alarms. The caller has already counted the notice in
// m_waitingNotices. The two member pointers choose the signal for the pages and the matching call
// for the map.
void AlarmConfigSignals::postNotice(NoticeSignal signal, BridgeNotice notice, AlarmHint hint)
{
    post([this, signal, notice, hint]() mutable {
        // Not the operator's: no page, window, sound, recording or mark.
        if (AlarmScope::isOperatorsAlarm(hint)) {
            nameDevice(hint);
            emit(this->*signal)(hint);
            // The map marks only his alarm areas.
            if (AlarmScope::isOperatorsArea(hint.areaGuid))
                (bridge()->*notice)(hint.areaGuid, hint.areaUnhandleCount);
        }
        // Stands outside the scope test because a withheld notice holds a place too. Without this
        // the places would run out and new alarms would be refused for good.
        noteNoticeDelivered();
    });
}

// Ends each posted notice on the GUI thread, which is why m_noticesSinceTrim can be counted
// without a lock there.
void AlarmConfigSignals::noteNoticeDelivered()
{
    if (++m_noticesSinceTrim >= StormNotices)
        trimFreedMemorySoon();
    // The delivery that brings the count from 1 to 0 reports the drops. With a cap of 3 and five
    // new alarms before the GUI thread runs, three are posted and two dropped; the third delivery
    // then emits signalNewAlarmsDropped(2).
    if (m_waitingNotices.fetch_sub(1) == 1)
        reportDroppedNotices();
}

void AlarmConfigSignals::reportDroppedNotices()
{
    // Notices may have been admitted since the count reached 0; the last of those reports instead,
    // so one storm is not told in pieces.
    if (m_waitingNotices.load() != 0)
        return;
    // Reads and clears in one step: a drop counted by another thread just after this stays for the
    // next report.
    const int dropped = m_droppedNotices.exchange(0);
    if (dropped == 0)
        return;
    qCWarning(lcAlarmHub).nospace() << "dropped " << dropped << " new alarm notices while "
                                    << m_noticeCap.load() << " waited for the GUI thread";
    emit signalNewAlarmsDropped(dropped);
}

void AlarmConfigSignals::trimFreedMemorySoon()
{
    // Starting a running timer restarts it. With 1500 notices in a row the 1000th starts it, the
    // next 500 push it back, and the heap is trimmed once, a second after the last.
    m_trimTimer->start();
}

void AlarmConfigSignals::postList(ListSignal signal, ReturnCode rt, AlarmHintList list)
{
    // The work is mutable because the names are written into its own copy of the list.
    post([this, signal, rt, list]() mutable {
        nameDevices(list);
        emit(this->*signal)(rt, list);
    });
}

// Decides on the GUI thread who gets a page of a list: first the port, for its pager or a page
// that was left, then the operator's pages, unless the role withholds alarms.
void AlarmConfigSignals::postAlarmList(AlarmList list, bool border, ReturnCode rt,
                                       AlarmHintList alarms)
{
    post([this, list, border, rt, alarms]() mutable {
        // Uses existing() so that an answer arriving after the port's release does not create a
        // new one.
        AlarmInteractionPort *port = AlarmInteractionPort::existing();
        if (port && port->takeListAnswer(list, border, rt, alarms))
            return;
        // While the role withholds alarms every list request goes through
        // the pager: one it did not take is stale, and no page of the
        // operator's.
        if (AlarmScope::withholdsAlarms())
            return;
        emitAlarmList(list, border, rt, std::move(alarms));
    });
}

// Names the devices, then picks one of four signals by list and border: History with border gives
// signalHistoryAlarmBorder, Unhandled without it signalUnhandleAlarm.
void AlarmConfigSignals::emitAlarmList(AlarmList list, bool border, ReturnCode_t rt,
                                       AlarmHintList alarms)
{
    nameDevices(alarms);
    const bool history = list == AlarmList::History;
    if (history && border)
        emit signalHistoryAlarmBorder(rt, alarms);
    else if (history)
        emit signalHistoryAlarm(rt, alarms);
    else if (border)
        emit signalUnhandleAlarmBorder(rt, alarms);
    else
        emit signalUnhandleAlarm(rt, alarms);
}

// Entry for pages the pager has made. It goes round postAlarmList, which would offer the page to
// the pager again and then drop it while the role withholds alarms.
void AlarmConfigSignals::sendOperatorsPage(AlarmList list, bool border, ReturnCode_t rt,
                                           AlarmHintList alarms)
{
    emitAlarmList(list, border, rt, std::move(alarms));
}

void AlarmConfigSignals::postListTotal(AlarmList list, ReturnCode rt, int count)
{
    post([this, list, rt, count] {
        // The server's total counts alarms the operator may not see. While alarms are withheld the
        // pager makes the total and hands it to sendOperatorsTotal itself.
        if (AlarmScope::withholdsAlarms())
            return;
        sendOperatorsTotal(list, rt, count);
    });
}

void AlarmConfigSignals::sendOperatorsTotal(AlarmList list, ReturnCode_t rt, int total)
{
    if (list == AlarmList::History)
        emit signalHistoryAlarmNum(rt, total);
    else
        emit signalUnhandleAlarmNum(rt, total);
}

void AlarmConfigSignals::postDeviceList(DeviceListSignal signal, ReturnCode rt,
                                        const char *deviceId, const char *deviceType,
                                        const AlarmType *types, int count)
{
    // Both captures are converted here, on the calling thread, so the library's pointers are not
    // used once this method returns.
    post([this, signal, rt, device = argumentText(deviceId),
          list = getDeviceAlarmHintList(deviceId, deviceType, types, count)]() mutable {
        nameDevices(list);
        emit(this->*signal)(rt, device, list);
    });
}

// Packs the four texts into a hint before posting; the device name is not looked up on this path.
void AlarmConfigSignals::postDeviceType(TypeSignal signal, ReturnCode rt, const char *deviceId,
                                        const char *deviceType, const char *alarmType,
                                        const char *alarmSubType)
{
    AlarmHint hint;
    hint.deviceId = argumentText(deviceId);
    hint.deviceType = argumentText(deviceType);
    hint.alarmType = argumentText(alarmType);
    hint.alarmSubType = argumentText(alarmSubType);
    post([this, signal, rt, hint] { emit(this->*signal)(rt, hint); });
}

void AlarmConfigSignals::sendAlarmFromServer(const AlarmInfo *alarm)
{
    // Asked before the record is converted, so a dropped alarm costs no copy.
    if (!admitNewAlarm())
        return;
    postNotice(&AlarmConfigSignals::signalAlarmFromServer,
               &PELKO_CONTACTBRIDGE::ContactSignals::sendAreaNewAlarmComing,
               convertAlarmInfoToAlarmHint(alarm));
}

void AlarmConfigSignals::sendAlarmHandleCompleteNotice(const AlarmInfo *alarm)
{
    // Never dropped: the pages and windows would keep a handled alarm.
    m_waitingNotices.fetch_add(1);
    // postNotice gives back the place taken above. That place was not held to the cap, so the
    // count can rise past m_noticeCap, and new alarms are then refused until it falls below again.
    postNotice(&AlarmConfigSignals::signalAlarmHandleCompleteNotice,
               &PELKO_CONTACTBRIDGE::ContactSignals::sendAreaHandleAlarmCompleteComing,
               convertAlarmInfoToAlarmHint(alarm));
}

void AlarmConfigSignals::sendUnhandleAlarmNum(ReturnCode rt, int count)
{
    postListTotal(AlarmList::Unhandled, rt, count);
}

void AlarmConfigSignals::sendHistoryAlarmNum(ReturnCode rt, int count)
{
    postListTotal(AlarmList::History, rt, count);
}

void AlarmConfigSignals::sendUnhandleAlarm(ReturnCode rt, const AlarmInfo *alarms, int count)
{
    postAlarmList(AlarmList::Unhandled, false, rt, getAlarmHintList(alarms, count));
}

void AlarmConfigSignals::sendUnhandleAlarmBorder(ReturnCode rt, const AlarmInfo *alarms, int count)
{
    postAlarmList(AlarmList::Unhandled, true, rt, getAlarmHintList(alarms, count));
}

void AlarmConfigSignals::sendHistoryAlarm(ReturnCode rt, const AlarmInfoInDB *alarms, int count)
{
    postAlarmList(AlarmList::History, false, rt, getAlarmHintList(alarms, count));
}

void AlarmConfigSignals::sendHistoryAlarmBorder(ReturnCode rt, const AlarmInfoInDB *alarms,
                                                int count)
{
    postAlarmList(AlarmList::History, true, rt, getAlarmHintList(alarms, count));
}

void AlarmConfigSignals::sendDeviceAlarmTypeTotal(ReturnCode rt, const char *deviceType,
                                                  const AlarmType *types, int count)
{
    // The answer concerns a device type and no single device, hence the null device number.
    postList(&AlarmConfigSignals::signalDeviceAlarmTypeTotal, rt,
             getDeviceAlarmHintList(nullptr, deviceType, types, count));
}

void AlarmConfigSignals::sendDeviceAlarmTypeUndo(ReturnCode rt, const char *deviceId,
                                                 const char *deviceType, const AlarmType *types,
                                                 int count)
{
    postDeviceList(&AlarmConfigSignals::signalDeviceAlarmTypeUndo, rt, deviceId, deviceType, types,
                   count);
}

void AlarmConfigSignals::sendDeviceAlarmTypeOpen(ReturnCode rt, const char *deviceId,
                                                 const char *deviceType, const AlarmType *types,
                                                 int count)
{
    postDeviceList(&AlarmConfigSignals::signalDeviceAlarmTypeOpen, rt, deviceId, deviceType, types,
                   count);
}

void AlarmConfigSignals::sendUndoDeviceAlarmType(ReturnCode rt, const char *deviceId,
                                                 const char *deviceType, const char *alarmType,
                                                 const char *alarmSubType)
{
    postDeviceType(&AlarmConfigSignals::signalUndoDeviceAlarmType, rt, deviceId, deviceType,
                   alarmType, alarmSubType);
}

void AlarmConfigSignals::sendOpenDeviceAlarmType(ReturnCode rt, const char *deviceId,
                                                 const char *deviceType, const char *alarmType,
                                                 const char *alarmSubType)
{
    postDeviceType(&AlarmConfigSignals::signalOpenDeviceAlarmType, rt, deviceId, deviceType,
                   alarmType, alarmSubType);
}

void AlarmConfigSignals::sendAreaUnhandleAlarmCountComing(ReturnCode rt, const char *area,
                                                          int count)
{
    // The area text is copied in the capture; the name inside the work is that copy, not the
    // library's pointer.
    post([this, rt, area = argumentText(area), count] {
        // An area outside the operator's alarm areas is neither counted nor
        // marked for him.
        if (!AlarmScope::isOperatorsArea(area))
            return;
        emit signalAreaUnhandleAlarmCountComing(rt, area, count);
        bridge()->sendAreaUnhandleAlarmCountComing(area, count);
    });
}

void AlarmConfigSignals::sendAlarmTypeDict(ReturnCode rt, const Language *entries, int count)
{
    post([this, rt, dict = getAlarmTypeDictList(entries, count)] {
        emit signalGetAlarmTypeDictComing(rt, dict);
    });
}

void AlarmConfigSignals::sendDeviceControlState(const QString &deviceId, bool controlled)
{
    post([this, deviceId, controlled] { emit signalGetDeviceControlState(deviceId, controlled); });
}

// Emitted at once and not posted, as are the two methods below: directly connected slots run on
// the caller's thread before this returns, so call them from the GUI thread.
void AlarmConfigSignals::sendAlarmDetailCheck(const AlarmHint &alarmHint)
{
    emit signalAlarmDetailCheck(alarmHint);
}

void AlarmConfigSignals::sendHandleAlarm(AlarmHint &alarmHint)
{
    emit signalHandleAlarm(alarmHint);
}

void AlarmConfigSignals::sendHandleAlarms(AlarmHintList &alarmHintList, QString &handleDescribe)
{
    emit signalHandelAlarms(alarmHintList, handleDescribe);
}

} // namespace PELKO_ALARM_MODULE
