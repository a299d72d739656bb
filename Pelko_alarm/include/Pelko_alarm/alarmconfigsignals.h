#pragma once

#include <Pelko_alarm/alarmhint.h>
#include <Pelko_alarm/pelko_alarm_global.h>

#include <Pelko_commonUseLib/serversetuptypes.h>

#include <QObject>

#include <atomic>
#include <functional>

class QTimer;

namespace PELKO_CONTACTBRIDGE {
class ContactSignals;
}

namespace PELKO_ALARM_MODULE {

// The alarm module's signal hub: every answer and notice of the alarm server
// becomes a Qt record here and one of the signals below; the module's pages,
// pop-up and alarm video windows listen to it.
//
// The server-side send operations run on the alarm library's threads. Each
// copies what it is handed (the library's records live only during its
// callback) and queues the copy to the hub's thread, the GUI thread, where the
// devices' names are looked up in the data center and the signal, and the
// call of the module signal bridge that goes with it, follow. So every signal
// is emitted on the GUI thread, in the order the answers arrived, and no
// library thread reads the data center.
//
// At most noticeCap() alarm notices (new and handled alarms) wait for the GUI
// thread: past that, new-alarm notices are dropped and counted, so a stalled
// GUI thread or a storm faster than it costs bounded memory. Once the backlog
// has drained the count is logged and signalNewAlarmsDropped reports it, for
// the lists to read the server again. Handle-complete notices are never
// dropped.
//
// Only the logged-in operator's alarms, those of his role's alarm areas, go
// on: the hub drops every other new or handled alarm, the others of every
// list the server answers, and the area counts and area notices of areas
// outside them, before anything listens. It keeps nothing of what it drops:
// the server keeps it for the operators who may see it. While the role
// withholds alarms, the port fills the lists' pages and counts their totals
// from several answers (see AlarmInteractionPort).
//
// A storm of alarm notices leaves the memory its records took free but
// resident, spread over the heaps of the threads that made and freed them.
// A second after the last notice of a storm (a thousand notices or more
// since the last time), or after the last alarm video window closed, the hub
// hands that memory back to the system.
class PELKO_ALARM_EXPORT AlarmConfigSignals : public QObject
{
    Q_OBJECT

public:
    static AlarmConfigSignals *instance();
    static void release();

    // Hands the freed memory back a second from now (GUI thread).
    void trimFreedMemorySoon();

    // 100,000 notices at about a kilobyte each.
    static constexpr int NoticeCap = 100000;
    int noticeCap() const { return m_noticeCap.load(); }
    // A smaller cap for tests; 0 or less restores NoticeCap.
    void setNoticeCap(int cap);
    // The alarm notices queued to the GUI thread and not yet emitted.
    int waitingNotices() const { return m_waitingNotices.load(); }

    // Server side (any thread), queued.
    void sendAlarmServerConnectResult(ConnType result);
    void sendAlarmServerLoginStatus(ReturnCode result);
    // A new alarm: signalAlarmFromServer, then the bridge's new-alarm notice
    // with the alarm's area and that area's unhandled count.
    void sendAlarmFromServer(const AlarmInfo *alarm);
    // A handled alarm: signalAlarmHandleCompleteNotice, then the bridge's
    // notice with the area and its count.
    void sendAlarmHandleCompleteNotice(const AlarmInfo *alarm);
    void sendUnhandleAlarmNum(ReturnCode rt, int count);
    void sendHistoryAlarmNum(ReturnCode rt, int count);
    void sendUnhandleAlarm(ReturnCode rt, const AlarmInfo *alarms, int count);
    void sendUnhandleAlarmBorder(ReturnCode rt, const AlarmInfo *alarms, int count);
    void sendHistoryAlarm(ReturnCode rt, const AlarmInfoInDB *alarms, int count);
    void sendHistoryAlarmBorder(ReturnCode rt, const AlarmInfoInDB *alarms, int count);
    void sendDeviceAlarmTypeTotal(ReturnCode rt, const char *deviceType, const AlarmType *types,
                                  int count);
    void sendDeviceAlarmTypeUndo(ReturnCode rt, const char *deviceId, const char *deviceType,
                                 const AlarmType *types, int count);
    void sendDeviceAlarmTypeOpen(ReturnCode rt, const char *deviceId, const char *deviceType,
                                 const AlarmType *types, int count);
    void sendUndoDeviceAlarmType(ReturnCode rt, const char *deviceId, const char *deviceType,
                                 const char *alarmType, const char *alarmSubType);
    void sendOpenDeviceAlarmType(ReturnCode rt, const char *deviceId, const char *deviceType,
                                 const char *alarmType, const char *alarmSubType);
    // The area's count goes to the bridge whatever the result.
    void sendAreaUnhandleAlarmCountComing(ReturnCode rt, const char *area, int count);
    void sendAlarmTypeDict(ReturnCode rt, const Language *entries, int count);
    void sendDeviceControlState(const QString &deviceId, bool controlled);

    // GUI side: emitted at once.
    void sendAlarmDetailCheck(const AlarmHint &alarmHint);
    // A page of a list (border: a home or trailer page) or its total that
    // the port made of the operator's alarms in several answers; emitted as
    // the server's own answer would be.
    void sendOperatorsPage(AlarmList list, bool border, ReturnCode_t rt, AlarmHintList alarms);
    void sendOperatorsTotal(AlarmList list, ReturnCode_t rt, int total);
    void sendHandleAlarm(AlarmHint &alarmHint);
    void sendHandleAlarms(AlarmHintList &alarmHintList, QString &handleDescribe);

    // Names a device by its number (the GUI thread asks); by default the data
    // center's record of that number, empty when there is none. Tests replace
    // it to watch where the look-ups run.
    using DeviceNameLookup = std::function<QString(const QString &deviceId)>;
    void setDeviceNameLookup(DeviceNameLookup lookup);

signals:
    void signalAlarmServerConnectResult(ConnType_t result);
    void signalAlarmServerLoginResult(ReturnCode_t result);
    void signalAlarmFromServer(const PELKO_ALARM_MODULE::AlarmHint &alarmHint);
    void signalUnhandleAlarmNum(ReturnCode_t rt, int iUnhandleAlarmNum);
    void signalHistoryAlarmNum(ReturnCode_t rt, int iHistoryAlarmNum);
    void signalUnhandleAlarm(ReturnCode_t rt, const PELKO_ALARM_MODULE::AlarmHintList &alarmList);
    void signalHistoryAlarm(ReturnCode_t rt, const PELKO_ALARM_MODULE::AlarmHintList &alarmList);
    void signalAlarmHandleCompleteNotice(const PELKO_ALARM_MODULE::AlarmHint &alarmHint);
    void signalUnhandleAlarmBorder(ReturnCode_t rt,
                                   const PELKO_ALARM_MODULE::AlarmHintList &alarmList);
    void signalHistoryAlarmBorder(ReturnCode_t rt,
                                  const PELKO_ALARM_MODULE::AlarmHintList &alarmList);
    void signalDeviceAlarmTypeTotal(ReturnCode_t rt,
                                    const PELKO_ALARM_MODULE::AlarmHintList &alarmList);
    void signalDeviceAlarmTypeUndo(ReturnCode_t rt, const QString &deviceID,
                                   const PELKO_ALARM_MODULE::AlarmHintList &alarmList);
    void signalDeviceAlarmTypeOpen(ReturnCode_t rt, const QString &deviceID,
                                   const PELKO_ALARM_MODULE::AlarmHintList &alarmList);
    void signalUndoDeviceAlarmType(ReturnCode_t rt, const PELKO_ALARM_MODULE::AlarmHint &alarmHint);
    void signalOpenDeviceAlarmType(ReturnCode_t rt, const PELKO_ALARM_MODULE::AlarmHint &alarmHint);
    void signalAlarmDetailCheck(const PELKO_ALARM_MODULE::AlarmHint &alarmHint);
    void signalAreaUnhandleAlarmCountComing(ReturnCode_t rt, const QString &cRegionGuid,
                                            int iUnhandleAlarmNum);
    void
    signalGetAlarmTypeDictComing(ReturnCode_t rt,
                                 const PELKO_ALARM_MODULE::AlarmTypeDictList &alarmTypeDictList);
    void signalGetDeviceControlState(const QString &deviceID, bool bSetControl);
    // Emitted on the GUI thread; receivers may change the records.
    void signalHandleAlarm(PELKO_ALARM_MODULE::AlarmHint &alarmHint);
    void signalHandelAlarms(PELKO_ALARM_MODULE::AlarmHintList &alarmHintList,
                            QString &handleDescribe);
    // New-alarm notices were dropped (that many); emitted on the GUI thread
    // once the notices that waited have all been emitted.
    void signalNewAlarmsDropped(int count);

private:
    explicit AlarmConfigSignals(QObject *parent);

    // Runs work on the hub's thread after everything queued before it.
    template <typename Work> void post(Work &&work);
    using NoticeSignal = void (AlarmConfigSignals::*)(const AlarmHint &);
    using BridgeNotice = void (PELKO_CONTACTBRIDGE::ContactSignals::*)(const QString &, int);
    using ListSignal = void (AlarmConfigSignals::*)(ReturnCode_t, const AlarmHintList &);
    using DeviceListSignal = void (AlarmConfigSignals::*)(ReturnCode_t, const QString &,
                                                          const AlarmHintList &);
    using TypeSignal = void (AlarmConfigSignals::*)(ReturnCode_t, const AlarmHint &);
    // A new or handled alarm: the signal, then the bridge's notice of its area.
    void postNotice(NoticeSignal signal, BridgeNotice notice, AlarmHint hint);
    void postList(ListSignal signal, ReturnCode rt, AlarmHintList list);
    // An answer of an alarm list: to the port when it asked for it, else the
    // operator's alarms of it to the pages.
    void postAlarmList(AlarmList list, bool border, ReturnCode rt, AlarmHintList alarms);
    void emitAlarmList(AlarmList list, bool border, ReturnCode_t rt, AlarmHintList alarms);
    // A count of the whole list: it counts alarms the operator may not see,
    // so it goes on only while the role withholds none.
    void postListTotal(AlarmList list, ReturnCode rt, int count);
    void postDeviceList(DeviceListSignal signal, ReturnCode rt, const char *deviceId,
                        const char *deviceType, const AlarmType *types, int count);
    void postDeviceType(TypeSignal signal, ReturnCode rt, const char *deviceId,
                        const char *deviceType, const char *alarmType, const char *alarmSubType);
    // The names of the devices, looked up once per record.
    void nameDevice(AlarmHint &hint) const;
    void nameDevices(AlarmHintList &list) const;
    // Counts a notice delivered; a storm's last one arms the trim, and the
    // last one waiting reports the notices dropped meanwhile.
    void noteNoticeDelivered();
    // Library thread: whether a new alarm's notice may wait for the GUI
    // thread, counted among the waiting ones when it may.
    bool admitNewAlarm();
    void reportDroppedNotices();

    DeviceNameLookup m_deviceName;
    std::atomic<int> m_noticeCap{NoticeCap};
    std::atomic<int> m_waitingNotices{0};
    std::atomic<int> m_droppedNotices{0};
    int m_noticesSinceTrim = 0;
    QTimer *m_trimTimer;
};

} // namespace PELKO_ALARM_MODULE
