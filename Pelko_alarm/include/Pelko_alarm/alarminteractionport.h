#pragma once

#include <Pelko_alarm/alarmhint.h>
#include <Pelko_alarm/pelko_alarm_global.h>

#include <Pelko_commonUseLib/serversetuptypes.h>
#include <pelkodatacenter/datarecords.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace COMMONUSELIB {
class PeerCall;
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

// The calls a page's request went out as, so that the page can leave them.
class PELKO_ALARM_EXPORT SentRequests
{
public:
    void add(std::shared_ptr<COMMONUSELIB::PeerCall> call);
    void add(const SentRequests &more);
    bool isEmpty() const { return m_calls.empty(); }
    // Drops them: those not begun are never sent. True when any had gone
    // out already, so that the server may still act on it.
    bool leave();

private:
    std::vector<std::shared_ptr<COMMONUSELIB::PeerCall>> m_calls;
};

// The module's requests to the alarm server, asked on the GUI thread and sent
// on the alarm connection's line (AlarmServerSetup::request), off it, in the
// order asked. None waits: the answers arrive as the hub's signals. Without a
// request object (the library gave no alarm interface) every request is
// skipped. Also keeps the
// alarm-type dictionary, asked for after every successful login, and answers
// the e-map's question for an area's unhandled alarms.
//
// A page that leaves the pages of a list it asked for (its wait cancelled or
// run out) gets none of their answers: the server answers the requests of a
// kind in the order sent, so the port counts the answers still owed to the
// requests left and drops them as they come. An answer owed by a connection
// that has ended is owed no more.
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
    // The page asked for of the list is left: its answer fills nothing.
    void leavePages(AlarmList list);

    // One request per hint, in list order; a refused hint leaves the list.
    SentRequests handleAlarms(AlarmHintList &alarms);
    SentRequests deployAlarms(AlarmHintList &alarms);
    SentRequests shieldAlarms(AlarmHintList &alarms);
    // One request per device of the area, in the order of their first channel.
    SentRequests queryAreaDeployAlarmTypes(const QString &areaGuid);
    SentRequests queryAreaShieldAlarmTypes(const QString &areaGuid);
    SentRequests queryDeviceDeployAlarmTypes(const QString &deviceId);
    SentRequests queryDeviceShieldAlarmTypes(const QString &deviceId);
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
    SentRequests queryAreaAlarmTypes(const QString &areaGuid, bool deploy);
    SentRequests queryDeviceAlarmTypes(const QString &deviceId, bool deploy);
    SentRequests switchAlarmTypes(AlarmHintList &alarms, bool deploy);
    // The request object of the connection, or null.
    static IAlarmRequest *request();
    // Sends the request on the connection's line; it captures values only.
    // Null, and nothing sent, without a request object.
    std::shared_ptr<COMMONUSELIB::PeerCall> send(std::function<void(IAlarmRequest *)> request);
    // Sends the request of a page of a list (border: a home or trailer
    // page) and keeps it until its answer comes; nothing for no request.
    void sendPage(AlarmList list, bool border, std::function<void(IAlarmRequest *)> request);
    // An answer of a page: true when it answers a page left.
    bool takeLeftPage(AlarmList list, bool border);
    void connectionEnded(quint64 connection);

    // A page sent as the server pages every alarm, until its answer came.
    struct SentPage
    {
        quint64 connection = 0;
        std::shared_ptr<COMMONUSELIB::PeerCall> call;
        bool left = false;
        QElapsedTimer sinceLeft;
    };
    QList<SentPage> &sentPages(AlarmList list, bool border);

    AlarmInteractionCallBack m_callBack;
    AlarmListPager *m_pager = nullptr;
    // By list (unhandled, history) and kind (anchored, border), oldest first.
    QList<SentPage> m_sentPages[2][2];
    // By list: the connection the pager's last request went on.
    quint64 m_pagerConnection[2] = {0, 0};
    QMap<QString, AlarmTypeDict> m_alarmTypeDict;
};

} // namespace PELKO_ALARM_MODULE
