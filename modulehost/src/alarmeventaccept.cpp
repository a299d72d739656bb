/*
 * Turns alarm results that arrive as posted events into Qt signals, with one shared time-out for
 * the answers. customEvent() first stores an event's data in AlarmEventDataCache and then emits
 * the matching signal, so a receiver can read the cache at once. If startTimeOut() was called and
 * no answer comes, timerEvent() emits signals itself to wake those who wait. Both classes are
 * singletons made on first use, and nothing here deletes them.
 */
#include <modulehost/alarmeventaccept.h>

#include <QDebug>
#include <QTimerEvent>

namespace MODULEHost {

AlarmEventAccept *AlarmEventAccept::instance()
{
    static AlarmEventAccept *accept = new AlarmEventAccept;
    return accept;
}

void AlarmEventAccept::startTimeOut()
{
    m_timedOut = false;
    // A running timer is killed first, so a repeated call restarts the full interval and at most
    // one timer is alive.
    stopTimer();
    m_timerId = startTimer(m_timeOutMs, Qt::CoarseTimer);
}

void AlarmEventAccept::stopTimer()
{
    if (m_timerId != -1)
        killTimer(m_timerId);
    m_timerId = -1;
}

void AlarmEventAccept::customEvent(QEvent *event)
{
    const int type = int(event->type());
    // Other senders may post plain events of these numbers.
    auto *alarm = dynamic_cast<AlarmCallBackEvent *>(event);
    if (!alarm || type < 1062 || type > 1070)
        return;
    // An accepted event ends the time-out whichever request it answers.
    stopTimer();
    m_currentGuid = alarm->guid;
    m_currentResult = alarm->result >= 0;
    qDebug() << "alarm callback: guid:" << alarm->guid << "result:" << alarm->result;

    AlarmEventDataCache *cache = AlarmEventDataCache::instance();
    switch (type) {
    case 1065:
        cache->setListVideoalarmconfig(alarm->videoAlarmConfig);
        emit signal_Alarm_callback_coming(alarm->result, alarm->guid);
        break;
    case 1066:
        cache->setListAlarminfo(alarm->latestAlarms);
        emit signal_alarm_event_coming();
        break;
    case 1067:
        cache->setListAlarminfoinhistory(alarm->historyAlarms);
        emit signal_alarm_history_coming();
        break;
    case 1068:
        cache->setHistoryAlarmCount(alarm->historyCount);
        emit signal_alarm_history_num();
        break;
    case 1069:
        cache->setOfflineAlarmCount(alarm->offlineCount);
        emit signal_alarm_offline_num();
        break;
    case 1070:
        cache->setListOfflineAlarminfo(alarm->offlineAlarms);
        emit signal_alarm_offline_coming();
        break;
    default: // 1062 to 1064: results of commands
        emit signal_Alarm_callback_coming(alarm->result, alarm->guid);
        break;
    }
}

void AlarmEventAccept::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId)
        return;
    // Qt timers repeat, so this one is killed at its first tick. That comes before the signals: a
    // slot may call startTimeOut() again, and a later stop would kill the new timer.
    stopTimer();
    m_timedOut = true;
    m_currentResult = false;
    emit signal_Alarm_callback_coming(-1, QString());
    emit signal_alarm_offline_coming();
    emit signal_alarm_history_coming();
    emit signal_alarm_offline_num();
    emit signal_alarm_history_num();
    qDebug() << "alarm event receiver time out trigger!!";
}

AlarmEventDataCache *AlarmEventDataCache::instance()
{
    static AlarmEventDataCache *cache = new AlarmEventDataCache;
    return cache;
}

void AlarmEventDataCache::setListVideoalarmconfig(const QList<PelkoVideoAlarmConfigData> &list)
{
    m_videoAlarmConfig = list;
}

void AlarmEventDataCache::setListAlarminfoinhistory(const QList<PelkoAlarmInfoInDB> &list)
{
    m_history = list;
}

void AlarmEventDataCache::setListAlarminfo(const QList<PelkoAlarmInfo> &list)
{
    m_latest = list;
    // New alarms raise the offline count until setOfflineAlarmCount() overwrites it: 5 counted and
    // a list of 3 make 8.
    m_offlineCount += quint32(list.size());
}

void AlarmEventDataCache::setListOfflineAlarminfo(const QList<PelkoAlarmInfo> &list)
{
    m_offline = list;
}

void AlarmEventDataCache::setOfflineAlarmCount(const uint &count)
{
    m_offlineCount = count;
}

void AlarmEventDataCache::setHistoryAlarmCount(const uint &count)
{
    m_historyCount = count;
}

void AlarmEventDataCache::setMapDevChannelConfig(const QMap<QString, QList<DeviceChancelInfo>> &map)
{
    m_devChannels = map;
}

} // namespace MODULEHost
