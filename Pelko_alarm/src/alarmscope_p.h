#pragma once

// The alarms of the logged-in operator: those of the areas his role holds the
// Alarm right on. The data center keeps the rule (the role's alarm areas,
// whether a device lies in them, and that a role holding every area, also on
// a server without areas, withholds nothing); the module asks it here and
// nowhere else. An alarm is the operator's by the area the server names in it:
// a device may have channels in several areas, and the alarm came from one.
// Only a record that names no area (the history's) goes by its device: it is
// the operator's when one of the device's channels is placed in one of his
// alarm areas. A local login and a role holding every area withhold nothing.

#include <Pelko_alarm/alarmhint.h>
#include <Pelko_alarm/alarmvideorelation.h>

#include <pelkodatacenter/arealist.h>

#include <QString>

namespace PELKO_ALARM_MODULE {
namespace AlarmScope {

// The areas the alarm settings list, arm and disarm.
constexpr DATACore::AreaList Areas = DATACore::AreaList::RoleAlarmAreas;

// Whether the operator's role withholds any alarm.
bool withholdsAlarms();
// Whether the alarms of the device with that number are the operator's.
bool isOperatorsDevice(const QString &deviceNo);
// Whether the area is one of the operator's alarm areas; every area is while
// nothing is withheld, also one the data center does not know.
bool isOperatorsArea(const QString &areaGuid);
inline bool isOperatorsAlarm(const AlarmHint &alarm)
{
    return alarm.areaGuid.isEmpty() ? isOperatorsDevice(alarm.deviceId)
                                    : isOperatorsArea(alarm.areaGuid);
}

// The video of the alarm surfaces holds to the Video right, as every page
// that shows video: a window plays, records and names only the channels the
// role's video areas hold, and a recording linked to an alarm plays only for
// a role that may watch its channel. The links are the installation's, made
// under any login.
constexpr DATACore::AreaList VideoAreas = DATACore::AreaList::RoleVideoAreas;

// Whether the operator may watch the channel (a window then names it).
bool mayWatchChannel(const QString &channelGuid);
// Whether the operator may watch the recording of a link: the channel the
// link keeps or, in a link stored before it kept one, the channel its file
// name names. A recording of a channel the data center does not know plays
// for the super user and a local login only.
bool mayWatchRecording(const AlarmVideoRelationInfo &relation);

} // namespace AlarmScope
} // namespace PELKO_ALARM_MODULE
