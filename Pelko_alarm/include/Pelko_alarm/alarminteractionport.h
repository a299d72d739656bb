#pragma once

#include <Pelko_alarm/alarmhint.h>
#include <Pelko_alarm/pelko_alarm_global.h>

#include <Pelko_commonUseLib/serversetuptypes.h>
#include <pelkodatacenter/datarecords.h>

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QStringList>

#include <functional>

namespace COMMONUSELIB {
class PeerLine;
}

namespace PELKO_ALARM_MODULE {

// The alarm library's callbacks: each hands its answer to the hub, which
// copies it and emits it on the GUI thread. Holds no state.
class PELKO_ALARM_EXPORT AlarmInteractionCallBack final : public IAlarmEvent
{
public:
    void onAlarmTypeDict(ReturnCode result, Language *entries, int count) override;
    void onAlarmFromServer(AlarmInfo *alarm) override;
    void onAreaUnhandleAlarmCount(ReturnCode result, const char *areaGuid, int count) override;
    void onUnhandleAlarmNum(ReturnCode result, int count) override;
    void onUnhandleAlarm(ReturnCode result, AlarmInfo *alarms, int count) override;
    void onUnhandleAlarmBorder(ReturnCode result, AlarmInfo *alarms, int count) override;
    void onHistoryAlarmNum(ReturnCode result, int count) override;
    void onHistoryAlarm(ReturnCode result, AlarmInfoInDB *alarms, int count) override;
    void onHistoryAlarmBorder(ReturnCode result, AlarmInfoInDB *alarms, int count) override;
    void onAlarmHandleCompleteNotice(AlarmInfo *alarm) override;
    void onDeviceAlarmTypeTotal(ReturnCode result, const char *deviceType, AlarmType *types,
                                int count) override;
    void onDeviceAlarmTypeUndo(ReturnCode result, const char *deviceNo, const char *deviceType,
                               AlarmType *types, int count) override;
    void onDeviceAlarmTypeOpen(ReturnCode result, const char *deviceNo, const char *deviceType,
                               AlarmType *types, int count) override;
    void onUndoDeviceAlarmType(ReturnCode result, const char *deviceNo, const char *deviceType,
                               const char *alarmType, const char *alarmSubType) override;
    void onOpenDeviceAlarmType(ReturnCode result, const char *deviceNo, const char *deviceType,
                               const char *alarmType, const char *alarmSubType) override;
    void onDeviceControlState(const char *deviceNo, bool controlled, const char *beginTime,
                              const char *endTime) override;
    void onDeviceControlResult(const char *deviceNo, int result, bool controlled,
                               const char *beginTime, const char *endTime) override;
};

class AlarmListPager;

// The module's requests to the alarm server, asked on the GUI thread and sent
// on the alarm connection's line (AlarmServerSetup::line), off it, in the
// order asked. None waits: the answers arrive as the hub's signals. Without a
// request object (the library gave no alarm interface) every request is
// skipped. Also keeps the
// alarm-type dictionary, asked for after every successful login, and answers
// the e-map's question for an area's unhandled alarms.
//
// It asks and changes only what concerns the logged-in operator's alarm
// areas: a handling, deploy, shield or control of a device outside them, and
// a question about such an area or device, is refused (not sent, and logged).
// While his role withholds alarms, the pages and totals of the alarm lists
// are made of his alarms alone, each from as many answers of the server as
// it takes (see alarmlistpager_p.h); they arrive as the server's own would.
class PELKO_ALARM_EXPORT AlarmInteractionPort : public QObject
{
    Q_OBJECT

public:
    static AlarmInteractionPort *instance();
    // The port, or null before the first instance() and after a release.
    static AlarmInteractionPort *existing();
    static void release();
    // Unregisters the callback object from the library first.
    ~AlarmInteractionPort() override;

    // Unregisters the callback object and forgets the request object, after
    // which every request is skipped; the server connection calls it before
    // it releases the library's interface, which the request object is part of.
    void detachRequest();

    // Pages of unhandled alarms: home is the newest page, trailer the oldest;
    // previous and next page from the guid and time of the first or last row.
    void queryUnhandleAlarmHomePage(int count);
    void queryUnhandleAlarmTrailerPage(int count);
    void queryUnhandleAlarmPreviousPage(const QString &alarmGuid, const QDateTime &alarmTime,
                                        int count);
    void queryUnhandleAlarmNextPage(const QString &alarmGuid, const QDateTime &alarmTime,
                                    int count);
    void queryUnhandleAlarmNum();
    // While the role withholds alarms: his unhandled alarms as the last count
    // of them found them and the server's notices changed them since; -1
    // before the first count of this login to the alarm server.
    int keptUnhandleAlarmNum() const;
    // The history within begin and end.
    void queryHistoryAlarmNum(const QDateTime &begin, const QDateTime &end);
    void queryHistoryAlarmHomePage(const QDateTime &begin, const QDateTime &end, int count);
    void queryHistoryAlarmTrailerPage(const QDateTime &begin, const QDateTime &end, int count);
    void queryHistoryAlarmPreviousPage(const QString &alarmGuid, const QDateTime &alarmTime,
                                       int count);
    void queryHistoryAlarmNextPage(const QString &alarmGuid, const QDateTime &alarmTime, int count);

    // One request per hint, in list order; a refused hint leaves the list.
    void handleAlarms(AlarmHintList &alarms);
    void deployAlarms(AlarmHintList &alarms);
    void shieldAlarms(AlarmHintList &alarms);
    // One request per device of the area, in the order of their first channel.
    void queryAreaDeployAlarmTypes(const QString &areaGuid);
    void queryAreaShieldAlarmTypes(const QString &areaGuid);
    void queryDeviceDeployAlarmTypes(const QString &deviceId);
    void queryDeviceShieldAlarmTypes(const QString &deviceId);
    // Times of day, "hh:mm:ss".
    void setDeviceControl(const QStringList &deviceIds, const QString &beginTime,
                          const QString &endTime);
    void removeDeviceControl(const QStringList &deviceIds);
    void queryDeviceControlState(const QString &deviceId);

    // The dictionary's name of a type or subtype code, or the code followed
    // by " has no value".
    QString getAlarmTypeName(const QString &code) const;
    // The port's name of the code; after the module's release, when there is
    // no port (and none is brought back), the bare code.
    static QString alarmTypeName(const QString &code);
    // The distinct devices of the area's channels, in the order of their
    // first channel; none for an area outside the operator's alarm areas.
    QList<UDeviceInfo> getAreaDevices(const QString &areaGuid) const;
    int getAreaDeviceCount(const QString &areaGuid) const;

    // An answer of an alarm list, on the GUI thread: true when the port asked
    // for it to fill a page or count a total, and took it.
    bool takeListAnswer(AlarmList list, bool border, ReturnCode_t rt, const AlarmHintList &alarms);

public slots:
    void slotGetAreaUnhandleAlarmCount(const QString &areaGuid);
    void slotAlarmServerLoginResult(ReturnCode_t result);
    void slotGetAlarmTypeDictComing(const ReturnCode_t rt,
                                    const PELKO_ALARM_MODULE::AlarmTypeDictList &alarmTypeDict);

private:
    explicit AlarmInteractionPort(QObject *parent);
    void init();

    static QString deviceTypeText(int type);
    void queryAreaAlarmTypes(const QString &areaGuid, bool deploy);
    void queryDeviceAlarmTypes(const QString &deviceId, bool deploy);
    void switchAlarmTypes(AlarmHintList &alarms, bool deploy);
    // Sends the request on the line; it captures values only. False, and
    // nothing sent, without a request object.
    bool send(std::function<void(IAlarmRequest *)> request);

    AlarmInteractionCallBack m_callBack;
    IAlarmRequest *m_request = nullptr;
    // The connection's, while the request object is there.
    COMMONUSELIB::PeerLine *m_line = nullptr;
    AlarmListPager *m_pager = nullptr;
    QMap<QString, AlarmTypeDict> m_alarmTypeDict;
};

} // namespace PELKO_ALARM_MODULE
