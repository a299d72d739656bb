#pragma once

// The alarm module's records as they travel between its hub and its pages:
// plain values, copied freely and queued between threads.

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

namespace PELKO_ALARM_MODULE {

// One alarm, or one alarm type of a device.
struct AlarmHint
{
    QString alarmGuid;  // key of table rows and of the alarm-to-record store
    QString deviceName; // looked up by deviceId on the GUI thread; empty when unknown
    QString deviceId;   // the device number
    QString deviceType; // "card", "dvr", "ipc" or "nvr"
    QString alarmType;  // a code of the type dictionary
    QString alarmSubType;
    QString alarmDescribe;
    QString areaGuid;          // new-alarm and handle-complete notices only
    int areaUnhandleCount = 0; // the area's unhandled alarms after this one
    QDateTime alarmTime;
    QDateTime handleTime;
    QString handler;
    QString handleDescribe;
    QString controlState; // "unknown" in device alarm-type lists
};
using AlarmHintList = QList<AlarmHint>;

// The device as the lists and the alarm windows name it: its name, or its
// number when the account system knows no device of that number.
inline QString alarmDeviceText(const AlarmHint &alarm)
{
    return alarm.deviceName.isEmpty() ? alarm.deviceId : alarm.deviceName;
}

// The alarm server's lists: the unhandled alarms, and the history (the
// handled alarms of a time range).
enum class AlarmList { Unhandled, History };

// One entry of the alarm-type dictionary: a type or subtype code and its name.
struct AlarmTypeDict
{
    QString typeCode;
    QString typeName;
};
using AlarmTypeDictList = QList<AlarmTypeDict>;

} // namespace PELKO_ALARM_MODULE

Q_DECLARE_METATYPE(PELKO_ALARM_MODULE::AlarmHint)
Q_DECLARE_METATYPE(PELKO_ALARM_MODULE::AlarmTypeDict)
Q_DECLARE_METATYPE(PELKO_ALARM_MODULE::AlarmList)
