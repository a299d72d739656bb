#pragma once

#include <modulehost/modulehost_global.h>

#include <pelkodatacenter/datarecords.h>

#include <QByteArray>
#include <QEvent>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

// Alarm records as the alarm server reports them. The workspace only stores
// and hands them back, so each keeps the library's record as it came.
struct PelkoVideoAlarmConfigData
{
    QByteArray record;
};
struct PelkoAlarmInfo
{
    QByteArray record;
};
struct PelkoAlarmInfoInDB
{
    QByteArray record;
};
Q_DECLARE_METATYPE(PelkoVideoAlarmConfigData)

namespace MODULEHost {

// An alarm result posted to the acceptance (types 1062 to 1070).
class MODULEHOST_EXPORT AlarmCallBackEvent : public QEvent
{
public:
    explicit AlarmCallBackEvent(int type) : QEvent(QEvent::Type(type)) {}

    QList<PelkoVideoAlarmConfigData> videoAlarmConfig;
    QList<PelkoAlarmInfoInDB> historyAlarms;
    QList<PelkoAlarmInfo> latestAlarms;
    QList<PelkoAlarmInfo> offlineAlarms;
    uint offlineCount = 0;
    uint historyCount = 0;
    int result = 0; // 0 or more: success
    QString guid;
};

// Receives alarm results on the GUI thread, stores their lists in the alarm
// cache and signals their arrival; offers a 20 s time-out to a waiting caller.
class MODULEHOST_EXPORT AlarmEventAccept : public QObject
{
    Q_OBJECT

public:
    static AlarmEventAccept *instance();

    // How long a caller waits for an alarm result.
    static constexpr int TimeOutMs = 20000;
    // Tests shorten the wait.
    void setTimeOutMs(int ms) { m_timeOutMs = ms; }

    void startTimeOut();
    // True while the time-out has not fired since the last startTimeOut.
    bool timeOutFlag() const { return !m_timedOut; }
    bool getMCurrentResult() const { return m_currentResult; }
    void setMCurrentResult(bool result) { m_currentResult = result; }
    void setMCurrentGuid(const QString &guid) { m_currentGuid = guid; }

signals:
    void signal_Alarm_callback_coming(int param_result, QString param_guid);
    void signal_alarm_event_coming();
    void signal_alarm_offline_coming();
    void signal_alarm_history_coming();
    void signal_alarm_offline_num();
    void signal_alarm_history_num();
    void signal_dispose_alarm_Region(QString regionUid, QString alarmUid);

protected:
    void customEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    AlarmEventAccept() = default;
    void stopTimer();

    bool m_timedOut = false;
    bool m_currentResult = false;
    QString m_currentGuid;
    int m_timerId = -1;
    int m_timeOutMs = TimeOutMs;
};

// The latest alarm results. Getters return copies; setters replace.
class MODULEHOST_EXPORT AlarmEventDataCache : public QObject
{
    Q_OBJECT

public:
    static AlarmEventDataCache *instance();

    QList<PelkoVideoAlarmConfigData> listVideoalarmconfig() const { return m_videoAlarmConfig; }
    void setListVideoalarmconfig(const QList<PelkoVideoAlarmConfigData> &list);
    QList<PelkoAlarmInfoInDB> listAlarminfoinhistory() const { return m_history; }
    void setListAlarminfoinhistory(const QList<PelkoAlarmInfoInDB> &list);
    QList<PelkoAlarmInfo> listAlarminfo() const { return m_latest; }
    // Also adds the new list's length to the offline alarm count.
    void setListAlarminfo(const QList<PelkoAlarmInfo> &list);
    QList<PelkoAlarmInfo> listOfflineAlarminfo() const { return m_offline; }
    void setListOfflineAlarminfo(const QList<PelkoAlarmInfo> &list);
    uint offlineAlarmCount() const { return m_offlineCount; }
    void setOfflineAlarmCount(const uint &count);
    uint historyAlarmCount() const { return m_historyCount; }
    void setHistoryAlarmCount(const uint &count);
    QMap<QString, QList<DeviceChancelInfo>> mapDevChannelConfig() const { return m_devChannels; }
    void setMapDevChannelConfig(const QMap<QString, QList<DeviceChancelInfo>> &map);

private:
    AlarmEventDataCache() = default;

    QList<PelkoVideoAlarmConfigData> m_videoAlarmConfig;
    QMap<QString, QList<DeviceChancelInfo>> m_devChannels;
    QList<PelkoAlarmInfoInDB> m_history;
    QList<PelkoAlarmInfo> m_latest;
    QList<PelkoAlarmInfo> m_offline;
    quint32 m_offlineCount = 0;
    quint32 m_historyCount = 0;
};

} // namespace MODULEHost
